/*
 * Runs the season pass screen, from filling its scrolling cells to paying a tapped reward. Opening
 * the screen hands the data source to the list, whose SetCell configures a SeasonCellLayout; that
 * cell has its two slots read their status and draw what MakeSlotDisplay returns. A tap goes
 * through SlotSeasonButton::OnClick and OnCollect to SeasonPassView::CollectSlot, which pays
 * through SeasonActions, opens the reward panel and redraws the list. A drink whose receiver must
 * be chosen goes by way of the roster, which answers through SeasonCellLayout::Collect. Cells are
 * reused between tiers, so status is always read again from the season record.
 */
#include "progression/season/SeasonPassView.h"

#include <algorithm>
#include <optional>

#include "framework/hub/VNTools.h"
#include "framework/panels/ToastView.h"
#include "framework/panels/VNMessages.h"
#include "framework/sound/VNSound.h"
#include "framework/widgets/SliderVN.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "playerdata/catalogue/Catalogue.h"
#include "playerdata/records/Season.h"
#include "playerdata/records/User.h"
#include "playerdata/records/VNProfileController.h"
#include "progression/menu/IDecksView.h"
#include "progression/menu/IItemInfo.h"
#include "progression/menu/IMainTopView.h"
#include "progression/rewards/IRewardsPanel.h"
#include "progression/rewards/RewardService.h"
#include "progression/rewards/VNRewards.h"
#include "progression/season/SeasonActions.h"
#include "progression/season/SeasonPanels.h"
#include "progression/season/SeasonPassButton.h"
#include "progression/trophyroad/TrophyRoadCollect.h"
#include "progression/trophyroad/TrophyRoadView.h"

namespace {

Season* CurrentSeason() {
    auto* rewards = VNRewards::Service();
    return rewards ? SeasonActions::Current(rewards->profile()) : nullptr;
}
SeasonProgress Progress() {
    auto* season = CurrentSeason();
    return season ? SeasonProgress::Read(*season) : SeasonProgress{};
}
void Play(Sound sound) {
    if (auto* s = VNTools::Sound()) s->Play(sound);
}
// An index outside the list falls back to the first entry: index 5 in a list of three gives entry
// 0. An empty list gives the static empty string, which is static so that the returned reference
// stays valid.
const std::string& EntryOr(const std::vector<std::string>& list, int index) {
    static const std::string none;
    if (index >= 0 && index < static_cast<int>(list.size())) return list[static_cast<std::size_t>(index)];
    return list.empty() ? none : list.front();
}
// "Ace King" becomes "Ace". Without a space, find returns npos and substr keeps the whole name.
std::string FirstName(const std::string& name) {
    return name.substr(0, name.find(' '));
}
// The boxed value when it holds a T (the roster hands back what it was given).
template <class T>
std::optional<T> As(const GenericObject& o) {
    // The pointer form of any_cast gives null on another type instead of throwing, so a mismatch
    // becomes nullopt.
    if (auto* v = std::any_cast<T>(&o.value)) return *v;
    return std::nullopt;
}
// Characters whose puzzle picture shows beside their portrait.
bool ShowsPuzzle(int id) {
    return id == 200 || id == 210;
}
constexpr int kCharacterIds = 100;  // ids from here name a character

}  // namespace

// Works from its arguments alone and touches no widget or record, so the caller must refresh
// status and premium before calling.
SeasonSlotDisplay MakeSlotDisplay(const Catalogue* catalogue, const SeasonLaneReward& reward, SeasonSlot slot,
                                  CellStatus status, bool premium) {
    SeasonSlotDisplay d;
    const bool pass = slot == SeasonSlot::Pass;
    d.visible = reward.item != Itens::none;
    d.lockedMark = pass && !premium;
    // The lock wins: a pass slot whose status is collected while premium is false shows only the
    // lock, so the locked and completed marks are never both set.
    d.completedMark = status == CellStatus::collected && !(pass && !premium);
    d.highlighted = status == CellStatus::toCollect && (!pass || premium);
    d.nameVisible = status != CellStatus::collected;
    d.auxID = reward.auxID;
    d.icon = TrophyRoadRules::ItemIcon(reward.item);
    // Without a catalogue the marks and the icon still stand; only the name and pictures stay
    // empty.
    if (!catalogue) return d;
    const auto& item = catalogue->itens.GetValue(reward.item);
    d.name = item.Name;
    d.picture = item.Sprite;
    // Cast for every reward, but meaningful only in the cases below where idItem names a
    // character.
    const auto character = static_cast<RadivuririEnum>(reward.idItem);
    switch (reward.item) {
        case Itens::beans:
        // For currencies idItem is not an id but the index of the picture. An amount of 250 with
        // idItem 2 shows "250" and the third sprite, and auxID takes the same 2 for the item info.
        case Itens::coins: {
            const auto currency = reward.item == Itens::beans ? CurrenciesEnum::Beans : CurrenciesEnum::Coins;
            d.name = std::to_string(reward.amount);
            d.picture = EntryOr(catalogue->currencies.GetValue(currency).Sprite, reward.idItem);
            d.auxID = reward.idItem;
            break;
        }
        case Itens::players: {
            const auto& data = catalogue->players.GetValue(character);
            d.name = FirstName(EntryOr(data.Name, 0));
            d.picture = EntryOr(data.Sprite, 0);
            if (ShowsPuzzle(reward.idItem)) {
                d.auxVisible = true;
                d.auxPicture = data.PuzzleImage;
            }
            break;
        }
        // idItem names the character and auxID the skin, which picks both the name and the sprite.
        case Itens::playerSkin: {
            const auto& data = catalogue->players.GetValue(character);
            d.name = FirstName(EntryOr(data.Name, reward.auxID));
            d.picture = EntryOr(data.Sprite, reward.auxID);
            break;
        }
        // An amount of 50 reads "+50". With idItem 200 the character becomes the main picture and
        // the drink moves to the auxiliary one; with an idItem below 100 the drink's own sprite
        // stays.
        case Itens::smartPointsDrink:
            d.name = "+" + std::to_string(reward.amount);
            if (reward.idItem >= kCharacterIds) {
                d.auxVisible = true;
                d.auxPicture = item.Sprite;
                d.picture = EntryOr(catalogue->players.GetValue(character).Sprite, 0);
            }
            break;
        case Itens::doubleSeasonPoints:
            d.name = std::to_string(reward.amount);
            break;
        // Other items keep the catalogue name and sprite set before the switch.
        default:
            break;
    }
    return d;
}

// ---- SlotSeasonButton ----

void SlotSeasonButton::Awake() {
    if (auto* b = button.Get()) clickToken_ = b->onClick.Add([this] { OnClick(); });
}

void SlotSeasonButton::OnDestroy() {
    if (auto* b = button.Get()) b->onClick.Remove(clickToken_);
}

// Reads the slot's state from the records and remembers the tier for later taps. haveSeason means
// the pass is owned, not merely that a season exists; without a season the slot counts as locked.
// The second argument has no effect.
void SlotSeasonButton::CheckSlotStatus(int tier, int /*reached*/) {
    index = tier;
    auto* season = CurrentSeason();
    haveSeason = season && season->Premium;
    cellStatus = season ? SeasonRules::SlotStatus(*season, tier, seasonSlot) : CellStatus::locked;
}

// Draws from cellStatus and haveSeason, so CheckSlotStatus must run first or a recycled slot would
// show the previous tier's state. The row and collector are kept for the redraw after collecting.
void SlotSeasonButton::ConstructInfo(const SeasonRoadDef& row, ICollectorHandler* collector) {
    Collector = collector;
    def = row;
    reward = SeasonRules::Lane(row, seasonSlot);
    const auto d = MakeSlotDisplay(SeasonPassView::Definitions(), reward, seasonSlot, cellStatus, haveSeason);
    // Keeps the auxID the display settled on, which for beans and coins is the picture index, so
    // that OnClick passes the same one to ShowItem.
    reward.auxID = d.auxID;
    // Set in both directions, since a slot hidden for one tier may next serve a tier that has a
    // reward.
    gameObject().SetActive(d.visible);
    if (auto* mark = lockedObj.Get()) mark->SetActive(d.lockedMark);
    if (auto* mark = completedObj.Get()) mark->SetActive(d.completedMark);
    if (auto* b = button.Get())
        if (auto* image = b->gameObject().GetComponent<platform::ui::Image>()) {
            const bool pass = seasonSlot == SeasonSlot::Pass;
            image->color = d.highlighted ? (pass ? kPassToCollectColor : kFreeToCollectColor)
                                         : (pass ? kPassColor : kFreeColor);
        }
    if (auto* text = itemNameText.Get()) {
        text->gameObject().SetActive(d.nameVisible);
        text->setText(d.name);
    }
    auto* view = passView.Get();
    auto* sprites = view ? &view->sprites : nullptr;
    TrophyRoadView::SetPicture(itemImage.Get(), d.picture, d.icon, sprites);
    if (auto* aux = ItemAuxImage.Get()) {
        aux->gameObject().SetActive(d.auxVisible);
        if (d.auxVisible) TrophyRoadView::SetPicture(aux, d.auxPicture, {}, sprites);
    }
}

void SlotSeasonButton::OnClick() {
    // The records decide, not what the cell showed when it was last configured.
    CheckSlotStatus(index, 0);
    if (cellStatus == CellStatus::collected) {
        Play(Sound::Button_click_in);
        return;
    }
    // Not collectable yet: the tap only describes the reward. A pass slot ends here without the
    // pass even when its tier is reached.
    if (cellStatus == CellStatus::locked || (seasonSlot == SeasonSlot::Pass && !haveSeason)) {
        if (auto* info = VNTools::Get<IItemInfo>())
            info->ShowItem(reward.item, reward.idItem, reward.auxID, reward.amount);
        else
            Play(Sound::Button_click_in);
        return;
    }
    if (reward.item != Itens::smartPointsDrink) {
        OnCollect(reward.idItem, CollectHandler::COLLECT);
        return;
    }
    // A drink with an idItem below 100 names no character, so the player picks one. An idItem such
    // as 200 names its receiver, and OnDrinkClick decides whether that character can take it.
    if (reward.idItem < kCharacterIds) {
        ChooseDrink();
        return;
    }
    auto* rewards = VNRewards::Service();
    if (!rewards) return;
    switch (SeasonActions::OnDrinkClick(rewards->profile(), reward.idItem)) {
        case SeasonActions::DrinkClick::Collect:
            OnCollect(reward.idItem, CollectHandler::COLLECT);
            break;
        case SeasonActions::DrinkClick::ChooseAfterToast:
            SeasonPassView::Toast(SeasonTexts::kCharacterAtTop);
            ChooseDrink();
            break;
        // The drink is not collected here, so the slot keeps its state and can be tapped again.
        case SeasonActions::DrinkClick::NotOwned:
            SeasonPassView::Toast(SeasonTexts::kNotOwned);
            break;
        case SeasonActions::DrinkClick::Choose:
        case SeasonActions::DrinkClick::AllAtTop:
            ChooseDrink();
            break;
    }
}

// Settles who receives a drink when the reward does not fix it. The roster asks the player and
// answers later through the Collector; without a roster or a Collector a receiver is picked and
// paid at once.
void SlotSeasonButton::ChooseDrink() {
    auto* rewards = VNRewards::Service();
    if (!rewards) return;
    auto& profile = rewards->profile();
    const auto receivers = TrophyRoadCollect::DrinkReceivers(profile);
    if (receivers.empty()) {
        // Nobody can take it: it stays to collect.
        SeasonPassView::Toast(SeasonTexts::kAllAtTop);
        return;
    }
    auto* players = VNTools::Get<IPlayersView>();
    if (players && Collector) {
        players->ChooseDrink(*Collector, GenericObject().AddObject(SeasonDrinkCondition{seasonSlot, index}));
        return;
    }
    // Without the roster the equipped character takes it when it can, else the first who can.
    auto who = receivers.front();
    if (auto* user = profile.User()) {
        const auto equipped = static_cast<RadivuririEnum>(user->PreferencesData.TruqueiroEquiped);
        // The equipped character is used only if CanTakeDrink agrees; otherwise the first receiver
        // stands, and receivers is known not to be empty here.
        if (TrophyRoadCollect::CanTakeDrink(profile, equipped)) who = equipped;
    }
    OnCollect(static_cast<int>(who), CollectHandler::COLLECT);
}

// On false nothing was paid and the slot stays as drawn. On success the slot is redrawn as
// collected from its stored row.
bool SlotSeasonButton::OnCollect(int id, CollectHandler handler) {
    auto* view = passView.Get();
    if (!view || !view->CollectSlot(index, seasonSlot, id, handler)) return false;
    cellStatus = CellStatus::collected;
    ConstructInfo(def, Collector);
    return true;
}

// ---- SeasonCellLayout ----

void SeasonCellLayout::Awake() {
    if (auto* b = buyLevelButton.Get())
        buyToken_ = b->onClick.Add([this] {
            if (auto* view = passView.Get()) view->OpenBuyLevel();
        });
}

void SeasonCellLayout::OnDestroy() {
    if (auto* b = buyLevelButton.Get()) b->onClick.Remove(buyToken_);
}

// passView has to be set beforehand, as SetCell does, for the row to come from the data source.
// Without a view, or with an index outside its rows, the row is taken from SeasonRules.
void SeasonCellLayout::ConfigureCell(int index) {
    auto* view = passView.Get();
    const auto& rows = view ? view->source().rows : std::vector<SeasonRoadDef>{};
    seasonRoadDef = index >= 0 && index < static_cast<int>(rows.size())
                        ? rows[static_cast<std::size_t>(index)]
                        : SeasonRules::GetSeasonRoadData(index);
    CellIndex = index;
    UpdateCell();
}

// Every part is switched on or off explicitly, because the same cell may change from an ordinary
// tier to the last-level panel and back.
void SeasonCellLayout::UpdateCell() {
    const auto p = Progress();
    const int i = CellIndex;
    const bool last = i == SeasonRules::kLastLevelCell;
    for (auto& ref : DisabledObjects)
        if (auto* object = ref.Get()) object->SetActive(!last);
    if (auto* object = bgSlider.Get()) object->SetActive(!last);
    if (auto* panel = lastLevelPanel.Get()) {
        panel->gameObject().SetActive(last);
        if (last) panel->CheckBoxStatus();
    }
    if (auto* object = panelCurrentTier.Get()) object->SetActive(p.Tier == i);
    if (auto* bar = slider.Get()) {
        const auto v = SeasonRules::CellBar(p, i);
        bar->UpdateSlider(static_cast<float>(v[0]), static_cast<float>(v[1]), static_cast<float>(v[2]));
    }
    // Tiers up to and including the one reached take the second colour: at tier 5, cells 0 to 5 do
    // and cell 6 does not.
    if (auto* image = SliderLevelImg.Get()) image->color = imgLevels[p.Tier >= i ? 1 : 0];
    if (auto* text = SliderLevel.Get()) text->setText(std::to_string(i));
    // The last cell has no lanes, so its slots are neither read nor drawn.
    if (last) return;
    for (auto* slot : {slotFree.Get(), slotPass.Get()}) {
        if (!slot) continue;
        slot->CheckSlotStatus(i, p.Tier);
        slot->ConstructInfo(seasonRoadDef, this);
    }
}

// Pays the tier and lane named in the condition rather than CellIndex, which may have changed
// meanwhile. If either argument holds another type, nothing is collected.
void SeasonCellLayout::Collect(const GenericObject& param, const GenericObject& condition) {
    auto chosen = As<RadivuririEnum>(param);
    auto drink = As<SeasonDrinkCondition>(condition);
    auto* view = passView.Get();
    if (!chosen || !drink || !view) return;
    view->CollectSlot(drink->tier, drink->slot, static_cast<int>(*chosen), CollectHandler::COLLECT);
}

// ---- RecyclableSeasonScrollData ----

RecyclableSeasonScrollData::RecyclableSeasonScrollData(SeasonPassView& view) : view_(view) {
    // The inclusive bound loads one row more than GetItemCount reports as cells.
    for (int i = 0; i <= SeasonPassView::GetTotalSeasonItens(); ++i)
        rows.push_back(SeasonPassView::GetSeasonRoadData(i));
}

int RecyclableSeasonScrollData::GetCurrentLevelIndex() {
    return SeasonRules::ScrollStartIndex(Progress().Tier);
}

void RecyclableSeasonScrollData::SetCell(platform::ui::ICell& cell, int index) {
    if (auto* layout = dynamic_cast<SeasonCellLayout*>(&cell)) {
        // Set before ConfigureCell, which reads the rows through it.
        layout->passView = &view_;
        layout->ConfigureCell(index);
    }
}

// ---- SeasonPassView ----

const Catalogue* SeasonPassView::Definitions() {
    return TrophyRoadView::Definitions();
}

void SeasonPassView::Toast(const std::string& text) {
    VNMessages::ShowToast(text);
}

void SeasonPassView::Awake() {
    Init();
    if (auto* text = SeasonPassNameText.Get()) text->setText("");
    if (auto* season = CurrentSeason(); season && SeasonPassTierText.Get())
        SeasonPassTierText.Get()->setText(SeasonTexts::SeasonName(season->SeasonID));
}

void SeasonPassView::CheckOpenPanel() {
    // SeasonPassButton::Update reads this flag to choose between reloading the menu and merely
    // refreshing the button after a roll-over.
    panelOpened = true;
    if (auto* top = VNTools::Get<IMainTopView>()) top->ShowPanel(TitleHeader, headerAlign, showCurrencies);
    if (auto* season = CurrentSeason(); season && SeasonPassTierText.Get())
        SeasonPassTierText.Get()->setText(SeasonTexts::SeasonName(season->SeasonID));
    UpdateSlider();
    if (auto* list = scrollData.Get()) {
        // The list receives its source only at the first opening; later ones reload it, as tiers
        // and collected slots may have changed in between.
        if (!dataLoaded)
            list->Initialize(source_);
        else
            list->ReloadData();
        list->ScrollToIndex(source_.GetCurrentLevelIndex());
    }
    // Set before ReloadSeason, whose list reload is skipped while this is false.
    dataLoaded = true;
    ReloadSeason();
}

// Rewards collected on this screen can change what is shown elsewhere, so the button's alarm, the
// roster and the decks are checked again on leaving.
void SeasonPassView::CheckClosePanel() {
    if (auto* button = seasonPassButton.Get()) button->CheckItensAvailables();
    if (auto* players = VNTools::Get<IPlayersView>()) players->CheckUnlockableRadivuriri();
    if (auto* decks = VNTools::Get<IDecksView>()) decks->CheckUnlockableDecks();
    if (auto* top = VNTools::Get<IMainTopView>()) top->HidePanel(false);
    panelOpened = false;
}

void SeasonPassView::ReloadSeason() {
    const bool premium = Progress().Premium;
    if (auto* object = infoSeasonButtonObj.Get()) object->SetActive(premium);
    if (auto* button = btnBuyPremium.Get()) button->setInteractable(!premium);
    // Before the first opening the list has no source yet, so only the pass buttons are refreshed.
    if (auto* list = scrollData.Get(); list && dataLoaded) list->ReloadData();
}

// The level shown is the one being worked towards: at tier 4 the label reads 5 and the bar is
// measured against GetPointsToUnlock(5).
void SeasonPassView::UpdateSlider() {
    const auto p = Progress();
    if (auto* bar = SeasonSlider.Get())
        bar->UpdateSlider(static_cast<float>(p.Tokens), static_cast<float>(GetPointsToUnlock(p.Tier + 1)), 0);
    if (auto* text = LevelPassText.Get()) text->setText(std::to_string(p.Tier + 1));
    if (auto* text = ExperiencePassText.Get()) text->setText(SeasonRules::TokenText(p));
}

// The single point where the screen pays a slot, reached from a direct tap and from the roster's
// answer. param is the reward's idItem or, for a drink, the chosen character's id.
bool SeasonPassView::CollectSlot(int tier, SeasonSlot slot, int param, CollectHandler handler) {
    auto* rewards = VNRewards::Service();
    if (!rewards) {
        platform::engine::Log::Error("season pass: no reward service; tier {} not collected", tier);
        return false;
    }
    // Payment comes first: if it is refused, no panel opens and nothing is redrawn.
    if (!SeasonActions::CollectSlot(*rewards, tier, slot, param, handler)) return false;
    const auto reward = SeasonRules::Lane(GetSeasonRoadData(tier), slot);
    if (auto* panel = VNTools::Get<IRewardsPanel>()) {
        // Doubling is offered before OnOpen so that the panel knows of it when it opens.
        if (SeasonActions::OffersDoubling(reward.item)) panel->OfferDoubling();
        panel->OnOpen(TitleHeader, showCurrencies, headerAlign, slot == SeasonSlot::Free);
    } else {
        // With no panel to present them, the rewards held by the service are cleared here.
        rewards->ClearRewards();
    }
    // Redraws the cells from the changed records, then the menu button, whose count of waiting
    // rewards may have changed.
    ReloadSeason();
    if (auto* button = seasonPassButton.Get()) button->UpdateButtonData();
    return true;
}

void SeasonPassView::OpenBuyLevel() {
    if (auto* panel = buyLevelPanel.Get()) panel->Show();
}
