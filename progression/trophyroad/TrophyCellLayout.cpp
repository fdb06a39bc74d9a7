/*
 * Shows one tier of the trophy road and turns a tap on it into a reward. ConfigureCell binds the
 * cell to a tier and UpdateCell rereads the player's progress to set its status and look. A tap
 * goes through OnClickCell, which either calls Collect at once or, for a drink, hands over to the
 * roster, whose answer arrives in Collect later. Payment itself is left to the road view's
 * CollectTier, and the cell marks itself collected after that call succeeds.
 */
#include "progression/trophyroad/TrophyCellLayout.h"

#include <optional>

#include "framework/hub/VNTools.h"
#include "framework/sound/VNSound.h"
#include "framework/widgets/SliderVN.h"
#include "platform/assets/Loader.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "playerdata/catalogue/DefinitionsController.h"
#include "playerdata/catalogue/VNDefinitions.h"
#include "playerdata/records/User.h"
#include "playerdata/records/VNProfileController.h"
#include "progression/trophyroad/TrophyRoadCollect.h"
#include "progression/trophyroad/TrophyRoadView.h"

using namespace TrophyRoadRules;

namespace {
// Without a profile or user this gives default progress, so callers need no null check.
TrophyProgress Progress() {
    auto* profile = VNTools::Profile();
    auto* user = profile ? profile->User() : nullptr;
    return user ? TrophyProgress::Read(user->TrophyRoadData) : TrophyProgress{};
}
// The boxed value when it holds a T (the roster hands back what it was given).
template <class T>
std::optional<T> As(const GenericObject& o) {
    // The pointer form of any_cast gives null on a type mismatch instead of throwing, which lets
    // Collect try one type after another.
    if (auto* v = std::any_cast<T>(&o.value)) return *v;
    return std::nullopt;
}
}  // namespace

void TrophyCellLayout::Awake() {
    if (auto* button = cellButton.Get()) clickToken_ = button->onClick.Add([this] { OnClickCell(); });
}

void TrophyCellLayout::OnDestroy() {
    if (auto* button = cellButton.Get()) button->onClick.Remove(clickToken_);
}

void TrophyCellLayout::ConfigureCell(int index) {
    // A new tier must not inherit the mark of the tier shown before. Configuring the same tier
    // again keeps it, so a tier just collected stays closed to a second tap.
    if (index != CellIndex) colected = false;
    CellIndex = index;
    // From index kTiers on there is no further tier to lead to, so the connecting backgrounds are
    // hidden.
    for (auto& bg : BgSlider)
        if (auto* object = bg.Get()) object->SetActive(index < TrophyRoadTable::kTiers);
    // Must come before UpdateCell(), which reads the points and the item from this definition.
    trophyRoadDef = TrophyRoadTable::GetTrophyRoadData(index);
    // Index 0 is the start of the road and has no reward button.
    if (auto* button = cellButton.Get()) button->gameObject().SetActive(index != 0);
    UpdateCell();
    // The bar spans from this tier's threshold to the next one's. With thresholds of 100 and 200,
    // for example, 150 points would fill half of it.
    if (auto* slider = sliderPoints.Get())
        slider->UpdateSlider(static_cast<float>(Progress().Points), static_cast<float>(ToUnlock(index + 1)),
                             static_cast<float>(ToUnlock(index)));
    int band = -1;
    const bool starts = BandStart(index, band);
    if (auto* object = badgeObj.Get()) object->SetActive(starts);
    // The rest fills in the badge, which is hidden unless a ranking band starts at this tier; band
    // is not used otherwise.
    if (!starts) return;
    auto* catalogue = TrophyRoadView::Definitions();
    auto ranking = VNDefinitions::RankingTier(band);
    std::string level = VNDefinitions::ReturnRoman(ranking[1]);
    if (catalogue)
        TrophyRoadView::SetPicture(badgeImage.Get(), BadgePicture(*catalogue, ranking[0]),
                                   BadgeIcon(ranking[0]));
    // A tier whose roman numeral comes back empty is shown as "I".
    if (auto* text = badgeLevelText.Get()) text->setText(level.empty() ? "I" : level);
}

void TrophyCellLayout::UpdateCell() {
    const auto progress = Progress();
    status = GetStatus(progress, CellIndex);
    // Once set for this tier the mark stays set, even if the records read here do not show the
    // collection.
    colected = colected || status == CellStatus::collected;
    if (auto* text = trophyPointsText.Get()) text->setText(std::to_string(trophyRoadDef.toUnlock));
    Display();
    // The road gets the slider's origin as this tier's position, or the cell itself when there is
    // no slider or origin.
    auto* origin = sliderPoints.Get() ? sliderPoints.Get()->GetRectOrigin() : nullptr;
    if (auto* road = roadView.Get())
        road->SetScoreRect(CellIndex, origin ? &origin->gameObject() : &gameObject());
    if (auto* mark = ColectedObj.Get()) mark->SetActive(status == CellStatus::collected);
    if (auto* button = cellButton.Get())
        if (auto* image = button->gameObject().GetComponent<platform::ui::Image>())
            image->color = status == CellStatus::toCollect ? TrophyRoadView::kToCollectColor
                                                           : TrophyRoadView::kNormalColor;
    // Comes last, so the road hears of the refresh after the status, position and colours are up
    // to date.
    if (auto* road = roadView.Get()) road->CellRefreshed();
}

void TrophyCellLayout::Display() {
    auto* catalogue = TrophyRoadView::Definitions();
    if (auto* text = itemNameText.Get()) {
        // A collected tier hides its name, but the text is still set, so it is right when the
        // label is shown again for another tier.
        text->gameObject().SetActive(status != CellStatus::collected);
        text->setText(catalogue ? ItemName(*catalogue, trophyRoadDef) : "");
    }
    if (catalogue)
        TrophyRoadView::SetPicture(itemImage.Get(), ItemPicture(*catalogue, trophyRoadDef),
                                   ItemIcon(trophyRoadDef.item));
}

void TrophyCellLayout::OnClickCell() {
    auto* road = roadView.Get();
    if (road) road->SetMainVisual(CellIndex);
    // Refresh before deciding, since the records may have changed since the cell was configured.
    UpdateCell();
    auto* sound = VNTools::Sound();
    if (status != CellStatus::toCollect || colected) {
        if (sound) sound->Play(Sound::Button_click_in);
        return;
    }
    // The points suffice here, but CanCollect also has to accept this tier; if it does not, the
    // player is told about the order and nothing is paid.
    if (!CanCollect(Progress(), CellIndex)) {
        if (road) road->ShowOutOfOrder();
        return;
    }
    auto* profile = VNTools::Profile();
    GenericObject param, condition;
    // A drink needs a character to receive it. With a roster and at least one possible receiver
    // the player chooses; with no roster the equipped character takes it if it can; otherwise the
    // drink goes to the mailbox.
    if (trophyRoadDef.item == Itens::smartPointsDrink && profile) {
        auto* players = VNTools::Get<IPlayersView>();
        const bool anyone = !TrophyRoadCollect::DrinkReceivers(*profile).empty();
        if (players && anyone) {
            // Nothing is paid yet: the roster keeps this cell as its handler, and the tier counts
            // as uncollected until Collect() runs.
            players->ChooseDrink(
                *this, GenericObject().AddObject(TrophyDrinkCondition{CollectHandler::COLLECT, CellIndex}));
            return;
        }
        // Without the roster the equipped character takes it when it can.
        const auto equipped = static_cast<RadivuririEnum>(profile->User()->PreferencesData.TruqueiroEquiped);
        if (!players && TrophyRoadCollect::CanTakeDrink(*profile, equipped)) {
            Collect(param.AddObject(equipped), condition.AddObject(CollectHandler::COLLECT));
            return;
        }
        Collect(param.AddObject(static_cast<RadivuririEnum>(trophyRoadDef.idItem)),
                condition.AddObject(CollectHandler::SEND_TO_MAILBOX));
        return;
    }
    Collect(param.AddObject(static_cast<RadivuririEnum>(trophyRoadDef.idItem)),
            condition.AddObject(CollectHandler::COLLECT));
}

// The condition holds either a bare CollectHandler, from a direct tap, or a TrophyDrinkCondition,
// from the roster. Only the second carries a tier; the first means the cell's current one.
void TrophyCellLayout::Collect(const GenericObject& param, const GenericObject& condition) {
    auto* road = roadView.Get();
    auto chosen = As<RadivuririEnum>(param);
    int tier = CellIndex;
    auto handler = As<CollectHandler>(condition);
    if (auto drink = As<TrophyDrinkCondition>(condition)) {
        tier = drink->tier;
        handler = drink->handler;
    }
    // If the roster was opened from tier 12 and the cell now shows tier 20, tier 12 is paid, and
    // neither the check nor the mark below touches tier 20.
    const bool ownTier = tier == CellIndex;
    if (ownTier && colected) return;
    // Without a chosen character the id comes from the table row of the tier being paid, not from
    // the definition the cell shows.
    const int id = chosen ? static_cast<int>(*chosen) : TrophyRoadTable::GetTrophyRoadData(tier).idItem;
    // A refused collection leaves the mark unset, so the player can tap again.
    if (!road || !road->CollectTier(tier, id, handler.value_or(CollectHandler::COLLECT))) return;
    if (!ownTier) return;
    colected = true;
    UpdateCell();
}
