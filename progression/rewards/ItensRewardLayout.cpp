/*
 * Fills one summary cell for a reward. ConstructCell stores the kind before it calls
 * SetAmountValue, because that method reads the stored kind to decide whether the amount is kept
 * and its label shown.
 */
#include "progression/rewards/ItensRewardLayout.h"

#include "framework/hub/VNTools.h"
#include "framework/sound/VNSound.h"
#include "platform/assets/Loader.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"

bool ItensRewardLayout::ShowsAmount(Itens type) {
    return type == Itens::coins || type == Itens::smartPoints || type == Itens::frontDeck ||
           type == Itens::puzzlePoints || type == Itens::backDeck;
}

bool ItensRewardLayout::ConstructCell(Itens type, std::int32_t count, const std::string& picture) {
    if (!platform::engine::EnumIsDefined<Itens>(static_cast<long long>(type))) return false;
    if (auto* sound = VNTools::Sound()) sound->Play(Sound::Lootbox_woosh);
    item = type;
    SetAmountValue(count);
    if (auto* image = _itemImage.Get())
        image->sprite = picture.empty() ? nullptr : platform::assets::SpriteLoader().Load(picture);
    if (auto* mark = _objSmartPoint.Get()) mark->SetActive(type == Itens::smartPoints);
    return true;
}

void ItensRewardLayout::SetAmountValue(std::int32_t value) {
    auto* text = _amountText.Get();
    if (ShowsAmount(item)) {
        // Written for counted kinds only: any other kind leaves the previous amount in place, so a
        // reused cell needs ResetValues first, or it goes on holding the last reward's count
        // behind a hidden label.
        amount = value;
        if (text) text->gameObject().SetActive(true);
    } else if (text) {
        text->gameObject().SetActive(false);
    }
    if (text) text->setText(std::to_string(amount));
}
