/*
 * Turns the JSON description of the wheels into two ordered slot lists. Load reads the whole file
 * and hands the text to Parse, which runs ReadWheel once per wheel with a reader for a single slot
 * and a function that gives the slot's name. Trouble is logged and shows to the caller only as
 * fewer or no slots. A damaged slot does not affect its neighbours, nor a missing list the other
 * wheel.
 */
#include "progression/wheels/WheelSlots.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "platform/engine/Enum.h"
#include "platform/engine/Log.h"

#ifndef TRUCO_WHEELS_FILE
// A relative path, resolved against the working directory unless the build defines another.
#define TRUCO_WHEELS_FILE "data/wheels/wheels.json"
#endif

using nlohmann::json;
using platform::engine::Log;

namespace {

constexpr std::size_t kMaxName = 32;

bool Name(const json& node, const char* field, std::string& out) {
    auto it = node.find(field);
    if (it == node.end() || !it->is_string()) return false;
    out = it->get<std::string>();
    // The limit counts bytes, so an accented letter in UTF-8 uses up two.
    return !out.empty() && out.size() <= kMaxName;
}

bool Int(const json& node, const char* field, std::int32_t min, std::int32_t max, std::int32_t& out) {
    auto it = node.find(field);
    if (it == node.end() || !it->is_number_integer()) return false;
    // Read as 64 bits before the range check, so 9000000000 is refused instead of being cut down
    // to some 32-bit value.
    auto v = it->get<std::int64_t>();
    if (v < min || v > max) return false;
    out = static_cast<std::int32_t>(v);
    return true;
}

bool ReadDaily(const json& node, DailyWheelSlot& slot) {
    if (!node.is_object() || !Name(node, "Index", slot.index)) return false;
    std::string item;
    if (!Name(node, "Item", item)) return false;
    auto kind = platform::engine::EnumFromName<Itens>(item);
    if (!kind || *kind == Itens::none) return false;
    slot.enumItem = *kind;
    slot.idItem = 0;
    // A missing IdItem means 0, but one that is present and invalid drops the slot.
    if (node.contains("IdItem") && !Int(node, "IdItem", 0, WheelSlots::kMaxAmount, slot.idItem)) return false;
    return Int(node, "Amount", 1, WheelSlots::kMaxAmount, slot.amount);
}

bool ReadBonus(const json& node, BonusWheelSlot& slot) {
    return node.is_object() && Name(node, "Id", slot.id) &&
           Int(node, "Amount", 1, WheelSlots::kMaxAmount, slot.amount);
}

template <class Slot, class Read, class NameOf>
std::vector<Slot> ReadWheel(const json& root, const char* wheel, const std::string& what, Read read,
                            NameOf nameOf) {
    std::vector<Slot> slots;
    auto it = root.find(wheel);
    if (it == root.end() || !it->is_array()) {
        Log::Error("{}: no '{}' list", what, wheel);
        return slots;
    }
    std::set<std::string> names;
    for (std::size_t i = 0; i < it->size(); ++i) {
        Slot slot;
        // The name is recorded only after the slot has been read, so a damaged slot does not
        // reserve its name for a later good one.
        if (!read((*it)[i], slot) || !names.insert(nameOf(slot)).second) {
            Log::Warning("{}: slot {} of '{}' is damaged and left out", what, i, wheel);
            continue;
        }
        // Tested only when another good slot turns up: exactly 16 give no warning, and damaged
        // ones do not use up places.
        if (slots.size() == WheelSlots::kMaxSlots) {
            Log::Warning("{}: '{}' has more than {} slots; the rest are left out", what, wheel,
                         WheelSlots::kMaxSlots);
            break;
        }
        slots.push_back(std::move(slot));
    }
    return slots;
}

}  // namespace

WheelSlots WheelSlots::Parse(std::string_view text, const std::string& what) {
    WheelSlots out;
    // The false turns exceptions off; malformed text comes back as a discarded value, tested next.
    auto root = json::parse(text, nullptr, false);
    if (root.is_discarded() || !root.is_object()) {
        Log::Error("{}: not a JSON object; the wheels have no slots", what);
        return out;
    }
    out.daily = ReadWheel<DailyWheelSlot>(root, "daily", what, ReadDaily,
                                          [](const DailyWheelSlot& s) { return s.index; });
    out.bonus = ReadWheel<BonusWheelSlot>(root, "bonus", what, ReadBonus,
                                          [](const BonusWheelSlot& s) { return s.id; });
    return out;
}

WheelSlots WheelSlots::Load(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        Log::Error("wheel slots: cannot read {}; the wheels have no slots", file.string());
        return {};
    }
    std::ostringstream text;
    text << in.rdbuf();
    return Parse(text.str(), file.filename().string());
}

std::filesystem::path WheelSlots::DefaultFile() {
    return TRUCO_WHEELS_FILE;
}

const WheelSlots& WheelSlots::Shipped() {
    // Loaded on the first call and kept for the life of the process, so later edits to the file
    // are not seen.
    static const WheelSlots slots = Load(DefaultFile());
    return slots;
}
