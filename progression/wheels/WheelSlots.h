#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "playerdata/catalogue/CatalogueEnums.h"

// One slot of the daily wheel: the item it grants.
struct DailyWheelSlot {
    std::string index;
    Itens enumItem = Itens::none;
    std::int32_t idItem = 0;
    std::int32_t amount = 0;
};

// One slot of the trophy-bonus wheel: the bonus points it adds.
struct BonusWheelSlot {
    std::string id;
    std::int32_t amount = 0;
};

// The slots of both wheels, in angle order, from data/wheels/wheels.json:
//   {"daily": [{"Index": "1", "Item": "coins", "IdItem": 0, "Amount": 50}, ...],
//    "bonus": [{"Id": "1", "Amount": 3}, ...]}
// A bad slot (not an object, an empty or repeated name, an unknown or "none" item, a negative id,
// an amount outside 1..kMaxAmount) is dropped with a warning; past kMaxSlots the rest are dropped.
// An unreadable file gives two empty wheels (error log), which do not spin.
struct WheelSlots {
    static constexpr std::size_t kMaxSlots = 16;
    static constexpr std::int32_t kMaxAmount = 1'000'000;

    std::vector<DailyWheelSlot> daily;
    std::vector<BonusWheelSlot> bonus;

    static WheelSlots Parse(std::string_view text, const std::string& what = "wheel slots");
    static WheelSlots Load(const std::filesystem::path& file);
    static std::filesystem::path DefaultFile();
    // The shipped file, read once.
    static const WheelSlots& Shipped();
};
