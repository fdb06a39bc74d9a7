#pragma once
#include <cstdint>
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "playerdata/catalogue/CatalogueEnums.h"

namespace platform::ui {
class Image;
class Label;
}  // namespace platform::ui

// One cell of the reward panel's summary: a picture, an amount for the kinds that count, and the
// smart-point mark.
class ItensRewardLayout : public platform::engine::Component {
  public:
    platform::engine::Ref<platform::ui::Image> _itemImage;
    platform::engine::Ref<platform::ui::Label> _amountText;
    platform::engine::Ref<platform::engine::GameObject> _objSmartPoint;
    Itens item = Itens::none;
    std::int32_t amount = 0;

    // False, with nothing shown, for a kind that does not exist.
    bool ConstructCell(Itens type, std::int32_t count, const std::string& picture);
    void SetAmountValue(std::int32_t value);
    void ResetValues() { amount = 0; }
    // Whether the kind shows its amount.
    static bool ShowsAmount(Itens type);
};
