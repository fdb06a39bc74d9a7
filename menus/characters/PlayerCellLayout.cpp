/*
 * Draws one level of a character's road in a recycled list cell and passes taps on to the detail
 * screen. ConfigureCell turns a list index into a level and loads its reward row; Fill then draws
 * from that row and from the character's record, which it fetches from the detail screen on each
 * draw. SetInfoItens covers the levels above 1. Nothing here changes the record, so a cell shows
 * later progress only once it is redrawn.
 */
#include "menus/characters/PlayerCellLayout.h"

#include <algorithm>

#include "framework/hub/VNTools.h"
#include "framework/widgets/ScreenTheme.h"
#include "framework/widgets/SliderVN.h"
#include "menus/characters/PlayerDetailParts.h"
#include "menus/characters/PlayerDetailView.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "playerdata/catalogue/Catalogue.h"
#include "progression/rewards/VNRewards.h"
#include "progression/trophyroad/TrophyRoadView.h"

using platform::engine::Color;
namespace R = CharacterRules;
using MenuParts::Definitions;
using MenuParts::PlaySound;
using PlayerDetailParts::CurrencyPicture;
using PlayerDetailParts::kButtonColours;

// ---- PlayerCellLayout

void PlayerCellLayout::Awake() {
    if (auto* b = _ClickButton.Get()) click_ = b->onClick.Add([this] { OnTap(); });
}

// The click handler captures this, so it is removed by its token; otherwise the button could still
// call a destroyed cell.
void PlayerCellLayout::OnDestroy() {
    if (auto* b = _ClickButton.Get()) b->onClick.Remove(click_);
}

// List positions count from 0 and levels from 1, so index 0 loads the reward row of level 1. The
// row must be set before Fill, which reads its points and item.
void PlayerCellLayout::ConfigureCell(int index) {
    // A recycled cell may last have shown the final level, which hides these objects, so they come
    // back on before the new level is drawn.
    for (auto& item : _itemsToRemove)
        if (auto* o = item.Get()) o->SetActive(true);
    if (CellIndex == 0 && playerDetailView) playerDetailView->cellLayout = this;
    CellIndex = index + 1;
    playerTrophyLevelsDef = R::Row(VNDefinitions::GetCharacterReward(CellIndex));
    Fill();
}

void PlayerCellLayout::UpdateCell() {
    Fill();
}

void PlayerCellLayout::Fill() {
    auto* record = playerDetailView ? playerDetailView->Record() : nullptr;
    // Without a detail screen, a profile or a chosen character there is no record, and the cell
    // keeps what it last showed.
    if (!record) return;
    // Level 1 offers no reward and takes no tap. The other branch switches the button and item
    // image back on because the same cell may be reused for a higher level.
    if (CellIndex <= 1) {
        if (auto* t = _PlayerPointsText.Get()) t->setText("0");
        if (auto* b = _BadgeImage.Get()) b->gameObject().SetActive(false);
        if (auto* b = _ClickButton.Get()) b->gameObject().SetActive(false);
        if (auto* t = _BadgeLevelText.Get()) t->setText(std::to_string(CellIndex));
        if (auto* t = _ItemNameText.Get()) t->gameObject().SetActive(false);
        if (auto* i = _ItemImage.Get()) i->gameObject().SetActive(false);
        if (auto* c = _ColectedObj.Get()) c->SetActive(false);
        if (auto* image = _ButtonImage.Get()) image->color = kButtonColours[0];
    } else {
        if (auto* b = _ClickButton.Get()) b->gameObject().SetActive(true);
        if (auto* i = _ItemImage.Get()) i->gameObject().SetActive(true);
        SetInfoItens();
    }
    if (CellIndex > PlayerDetailView::kLevels - 1)
        for (auto& item : _itemsToRemove)
            if (auto* o = item.Get()) o->SetActive(false);
    if (auto* slider = sliderTrophies.Get()) {
        const float current = static_cast<float>(R::RoadPoints(record->Level, record->Experience));
        // The last level has no following row to ask for, so it passes 0 as the next total.
        const float next =
            CellIndex < PlayerDetailView::kLevels
                ? static_cast<float>(VNDefinitions::GetCharacterReward(CellIndex + 1).totalPoints)
                : 0.0f;
        slider->UpdateSlider(current, next, static_cast<float>(playerTrophyLevelsDef.totalPoints));
    }
}

void PlayerCellLayout::SetInfoItens() {
    auto* record = playerDetailView ? playerDetailView->Record() : nullptr;
    const Catalogue* catalogue = Definitions();
    if (!record || !catalogue) return;
    colected = record->GetReward(CellIndex).Collected;
    status = R::StatusOf(colected, record->Level, CellIndex);
    const auto& row = playerTrophyLevelsDef;
    if (auto* t = _PlayerPointsText.Get()) t->setText(std::to_string(row.totalPoints));
    if (auto* t = _BadgeLevelText.Get()) t->setText(std::to_string(CellIndex));
    const auto& classes = VNDefinitions::playerClassLevels;
    const bool classLevel = std::find(classes.begin(), classes.end(), CellIndex) != classes.end();
    if (auto* badge = _BadgeImage.Get()) {
        badge->gameObject().SetActive(classLevel);
        auto* definitions = VNTools::Definitions();
        badge->sprite = classLevel && definitions ? definitions->GetClassSprite(row.classLevel) : nullptr;
        badge->color = badge->sprite ? Color::White() : Color::Clear();
    }
    const auto item = catalogue->itens.GetValue(row.item);
    std::string picture = item.Sprite, label = item.Name;
    auto* loader = playerDetailView ? &playerDetailView->sprites() : nullptr;
    switch (row.item) {
        case Itens::beans:
        // For currencies idItem picks the picture, not an item, and the amount replaces the item's
        // name as the label.
        case Itens::coins:
            picture = CurrencyPicture(
                *catalogue, row.item == Itens::beans ? CurrenciesEnum::Beans : CurrenciesEnum::Coins,
                row.idItem);
            label = std::to_string(row.amount);
            break;
        case Itens::avatarImage: {
            const auto& avatars = playerDetailView->playerData.AvatarImage;
            if (!avatars.empty()) picture = avatars.front();
            break;
        }
        case Itens::boxNormal:
            label = VNDefinitions::GetBoxDefinition(EnumBoxes::boxNormal).name;
            break;
        case Itens::boxGreat:
            label = VNDefinitions::GetBoxDefinition(EnumBoxes::boxGreat).name;
            break;
        case Itens::boxMega:
            label = VNDefinitions::GetBoxDefinition(EnumBoxes::boxMega).name;
            break;
        default:
            label = std::to_string(row.amount);
            break;
    }
    TrophyRoadView::SetPicture(_ItemImage.Get(), picture, "", loader);
    if (auto* t = _ItemNameText.Get()) {
        t->setText(label);
        // The name gives way to the collected mark; locked and collectable levels keep it.
        t->gameObject().SetActive(status != R::CellStatus::collected);
    }
    if (auto* c = _ColectedObj.Get()) c->SetActive(status == R::CellStatus::collected);
    if (auto* image = _ButtonImage.Get())
        image->color = kButtonColours[status == R::CellStatus::toCollect ? 1 : 0];
}

void PlayerCellLayout::ClickCell() {
    if (playerDetailView) playerDetailView->SetMainVisual(CellIndex, this);
}

void PlayerCellLayout::OnTap() {
    // Taps during a running claim are dropped before the sound plays. SetMainVisual makes the same
    // check for selections that come through ClickCell.
    if (!playerDetailView || playerDetailView->clickRewardStarted) return;
    PlaySound(Sound::Button_click_in);
    ClickCell();
}
