/*
 * Fills a three-column grid with one cell per listed character and recycles those cells between
 * openings. The first opening creates a pool of cells. LoadPlayers then takes one for each
 * character, fills it through ConstructCell and has the set sorted and placed, and closing puts
 * the cells back. A live cell sits either in _pool or in playersObj, so shown cells must be
 * returned before the list is loaded again. A tap leads to the detail view or, while isSelectDrink
 * is set, closes the panel and passes the character to the stored collector.
 */
#include "menus/characters/PlayersView.h"

#include "framework/hub/VNTools.h"
#include "framework/popup/AlarmView.h"
#include "framework/sound/VNSound.h"
#include "framework/widgets/PanelMaterialView.h"
#include "framework/widgets/ScreenTheme.h"
#include "menus/MenuParts.h"
#include "menus/characters/CharacterRules.h"
#include "menus/characters/PlayerDetailView.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "playerdata/catalogue/Catalogue.h"
#include "playerdata/catalogue/VNDefinitions.h"
#include "playerdata/records/RecordBatch.h"
#include "playerdata/records/VNProfileController.h"
#include "progression/menu/IMainTopView.h"
#include "progression/rewards/IRewardsPanel.h"
#include "progression/rewards/VNRewards.h"
#include "progression/trophyroad/TrophyRoadView.h"
#include "table/seats/SeatCatalogue.h"

using platform::engine::GameObject;
using platform::engine::Ref;
using platform::engine::World;
using K = UiRow::Kind;
using A = UiRow::Anchor;
namespace T = CharacterTexts;
namespace ui = platform::ui;

using MenuParts::Bind;
using MenuParts::Definitions;
using MenuParts::Unbind;

namespace {

// Build and MakeCell look widgets up by the name in the first column, so renaming a row means
// changing the lookup too. The third column names the parent row, which stands earlier in the same
// table. The grid's 1020 width is exactly three cells and two gaps: 3 x 330 + 2 x 15. Fifteen
// cells make five rows, 5 x 290 + 4 x 15 = 1510, which fits its 1560 height.
const UiRow kScreenRows[] = {
    {"Players", K::Group, "", A::Stretch, 0, 0, 0, 0, "group"},
    {"PlayersBack", K::Image, "Players", A::Stretch, 0, 0, 0, 0, "screen.back"},
    {"PlayersTitle", K::Label, "Players", A::Top, 0, 40, 900, 100, "title", T::kRosterTitle},
    {"PlayersGrid", K::Group, "Players", A::Top, 0, 170, 1020, 1560, "group"},
    {"PlayersClose", K::Button, "Players", A::Bottom, 0, 40, 500, 100, "button.red", T::kClose},
};

// Right of the quick match's rules button, on the home.
const UiRow kButtonRows[] = {
    {"OpenPlayers", K::Button, "", A::Top, 360, 1262, 340, 100, "button.blue", T::kRosterTitle},
    {"PlayersAlarm", K::Image, "OpenPlayers", A::TopLeft, 300, -14, 56, 56, "button.red"},
    {"PlayersAlarmCount", K::Label, "PlayersAlarm", A::Stretch, 0, 0, 0, 0, "text.small"},
};

// The experience bar and the puzzle bar with its icon share the strip near y 240. ConstructCell
// shows one or the other depending on ownership, so the overlap is never visible on a filled cell.
const UiRow kCellRows[] = {
    {"PlayerCell", K::Button, "", A::Stretch, 0, 0, 0, 0, "panel"},
    {"PlayerCellRarity", K::Image, "PlayerCell", A::TopLeft, 0, 0, 330, 190, "icon"},
    {"PlayerCellPicture", K::Image, "PlayerCell", A::TopLeft, 90, 10, 170, 170, "icon"},
    {"PlayerCellSkin", K::Image, "PlayerCell", A::TopLeft, 250, 90, 70, 90, "icon"},
    {"PlayerCellClass", K::Image, "PlayerCell", A::TopLeft, 10, 10, 70, 70, "icon"},
    {"PlayerCellLevel", K::Label, "PlayerCell", A::TopLeft, 10, 80, 70, 50, "title"},
    {"PlayerCellName", K::Label, "PlayerCell", A::TopLeft, 10, 190, 310, 44, "text"},
    {"PlayerCellExp", K::Slider, "PlayerCell", A::TopLeft, 10, 240, 310, 40, "bar.fill"},
    {"PlayerCellExpText", K::Label, "PlayerCellExp", A::Stretch, 0, 0, 0, 0, "text.small"},
    {"PlayerCellPuzzleIcon", K::Image, "PlayerCell", A::TopLeft, 10, 238, 44, 44, "icon"},
    {"PlayerCellPuzzle", K::Slider, "PlayerCell", A::TopLeft, 60, 240, 260, 40, "bar.fill"},
    {"PlayerCellPuzzleText", K::Label, "PlayerCellPuzzle", A::Stretch, 0, 0, 0, 0, "text.small"},
    {"PlayerCellDim", K::Image, "PlayerCell", A::Stretch, 0, 0, 0, 0, "shade"},
    {"PlayerCellUnlock", K::Button, "PlayerCell", A::TopLeft, 25, 110, 280, 90, "button", T::kUnlock},
    {"PlayerCellNew", K::Image, "PlayerCell", A::TopLeft, 285, -10, 50, 50, "button.red"},
};

const char* const kPuzzlePicture = "Icons/star";
// Skin 2's picture while the player lacks that skin.
const platform::engine::Color kSkinNotOwned{0.5f, 0.5f, 0.5f, 1};

// A maximum of zero or less becomes 1, so a character that needs nothing gets a valid range
// instead of an empty one. The maximum goes in before the value, so that the value is not held
// against the range left by the cell's previous character.
void SetBar(ui::Slider* slider, float value, float max) {
    if (!slider) return;
    slider->setMaxValue(max > 0 ? max : 1);
    slider->SetValueWithoutNotify(value);
}

}  // namespace

// The three spans point at the static tables above, so they stay valid for the whole run of the
// program.
std::span<const UiRow> PlayersView::ScreenRows() {
    return kScreenRows;
}
std::span<const UiRow> PlayersView::ButtonRows() {
    return kButtonRows;
}
std::span<const UiRow> PlayersView::CellRows() {
    return kCellRows;
}

// ---- PlayerButtonLayout

void PlayerButtonLayout::Awake() {
    // Both button refs are read here, so they must be wired before Awake runs. MakeCell keeps the
    // object inactive until that is done.
    Bind(clicks_, _ClickButton.Get(), this, &PlayerButtonLayout::ClickButton);
    Bind(clicks_, _unlockButton.Get(), this, &PlayerButtonLayout::UnlockAnimationButton);
}

void PlayerButtonLayout::OnDestroy() {
    Unbind(clicks_);
}

// Can be called repeatedly on the same cell, since pooled cells change character. The unlock
// button, the shade and havePuzzlesToUnlock are reset before the early return, so a cell without
// profile or catalogue cannot offer the unlock of the character it showed before. The roster and
// character are stored before that return too, which lets UpdateCell try again later.
void PlayerButtonLayout::ConstructCell(RadivuririEnum character, PlayersView& roster) {
    if (auto* b = _unlockButton.Get()) b->gameObject().SetActive(false);
    if (auto* d = _dimed.Get()) d->SetActive(false);
    havePuzzlesToUnlock = false;
    playersView = &roster;
    players = character;
    auto* profile = VNTools::Profile();
    const Catalogue* catalogue = Definitions();
    if (!profile || !catalogue) return;
    playerData = catalogue->players.GetValue(character);
    const auto& record = profile->GetTruqueiro(character);
    // Availability is asked with 1 for the character and 2 for its second skin, while
    // CharacterPicture counts from 0. Skin 2 is therefore picture index 1 below.
    unlocked = profile->GetTruqueiroAvailable(character, 1);
    const auto cell = CharacterRules::MakeRosterCell(record, playerData, unlocked,
                                                     profile->GetTruqueiroAvailable(character, 2));
    auto& sprites = roster.sprites();

    if (auto* t = _PlayerNameText.Get()) {
        t->setText(cell.name);
        t->gameObject().SetActive(unlocked);
    }
    CharacterPicture(_PlayerImage.Get(), playerData, 0, world(), sprites);
    TrophyRoadView::SetPicture(_PuzzleImage.Get(), playerData.PuzzleImage, kPuzzlePicture, &sprites);
    if (auto* skin = _PlayerImageSkin.Get()) {
        skin->gameObject().SetActive(cell.skinShown);
        if (cell.skinShown) {
            CharacterPicture(skin, playerData, 1, world(), sprites);
            // The tint is applied only when a picture was found. CharacterPicture makes an image
            // without a sprite transparent, and a tint here would turn it into a visible blank
            // block.
            if (skin->sprite) skin->color = cell.skinOwned ? platform::engine::Color::White() : kSkinNotOwned;
        }
    }
    TrophyRoadView::SetPicture(_BackgroundRarity.Get(),
                               catalogue->rarity.GetValue(playerData.Rarity).PatternSprite, "", &sprites);
    if (auto* mark = _playerAlarmImage.Get()) mark->SetActive(record.IsNew);
    puzzlePoints = record.PuzzleAmount;

    if (auto* t = _TrophyPointsText.Get()) t->setText(cell.experienceText);
    if (auto* t = _TrophyLevelText.Get()) t->setText(cell.levelText);
    SetBar(_SliderTrophy.Get(), cell.experience, cell.experienceMax);
    SetBar(_SliderPuzzle.Get(), cell.pieces, cell.piecesMax);
    // This flag is also what UnlockAnimationButton checks, so button, shade and permission to
    // unlock change together.
    if (cell.readyToUnlock) {
        if (auto* b = _unlockButton.Get()) b->gameObject().SetActive(true);
        if (auto* d = _dimed.Get()) d->SetActive(true);
        havePuzzlesToUnlock = true;
    }
    if (auto* t = _PuzzleText.Get()) t->setText(cell.readyToUnlock ? std::string() : cell.pieceText);
    if (auto* image = _ClassLevelImage.Get()) {
        auto* definitions = VNTools::Definitions();
        image->sprite = definitions ? definitions->GetClassSprite(cell.classLevel) : nullptr;
        // An image without a class sprite is made transparent rather than left as a plain
        // rectangle. White restores it when a reused cell gets a sprite again.
        image->color = image->sprite ? platform::engine::Color::White() : platform::engine::Color::Clear();
    }

    // Owned characters rank one level above their record: record level 0 gives 1 when owned and 0
    // when locked. OrderByLevel passes this value on, so it must be set before sorting.
    level = record.Level + (unlocked ? 1 : 0);
    if (auto* s = _SliderPuzzle.Get()) s->gameObject().SetActive(!unlocked);
    if (auto* p = _PuzzleImage.Get()) p->gameObject().SetActive(!unlocked);
    if (auto* s = _SliderTrophy.Get()) s->gameObject().SetActive(unlocked);
    if (auto* m = panelMaterialView.Get()) m->SetGrayscaleAmount(cell.coloured);
}

// Does nothing until ConstructCell has run once, because playersView is null up to then.
void PlayerButtonLayout::UpdateCell() {
    if (playersView) ConstructCell(players, *playersView);
}

void PlayerButtonLayout::ClickButton() {
    auto* roster = playersView;
    if (!roster) return;
    // Selection mode leaves the method inside this block, so picking a character for the collector
    // opens no detail view and keeps its new mark.
    if (roster->isSelectDrink) {
        // Closing ends the mode; the collector and its condition stay set for the callback.
        roster->Hide(false);
        if (auto* collector = roster->_Collector) {
            GenericObject chosen;
            // The character is still right even if the cell is already back in the pool, because
            // ReturnCells only deactivates and reparents it.
            chosen.AddObject(players);
            collector->Collect(chosen, roster->_Condition);
        }
        return;
    }
    if (auto* detail = roster->playerDetailView.Get()) detail->Open(playerData, this);
    if (auto* profile = VNTools::Profile()) {
        auto& record = profile->GetTruqueiro(players);
        // The batch is opened only when the flag is set, so later taps on the same character write
        // nothing.
        if (record.IsNew) {
            RecordBatch batch(profile->writer());
            record.SetIsNewTruqueiro(record, false);
        }
    }
    // Only the cell's own mark changes here. The count on the menu button is refreshed by
    // CheckClosePanel.
    if (auto* mark = _playerAlarmImage.Get()) mark->SetActive(false);
}

// Relies on havePuzzlesToUnlock from the last ConstructCell and stops without a reward service.
// The character is granted through Collect, and when that returns false the cell stays as it was
// and no rewards panel opens.
void PlayerButtonLayout::UnlockAnimationButton() {
    auto* roster = playersView;
    auto* rewards = roster ? roster->Rewards() : nullptr;
    if (!rewards || !havePuzzlesToUnlock) return;
    // The profile comes from the reward service in use, which may be the one set in rewardService
    // instead of the hub's. The check and the grant then work on the same player data.
    auto& profile = rewards->profile();
    const auto id = players;
    // The key contains the character's enum key, so each character has a reward source of its own.
    // The id is captured by value, but the profile by reference.
    RewardSource source{"Radivuriri/" + EnumKey(id) + "/Unlock",
                        [&profile, id] { return profile.GetTruqueiroAvailable(id, 1); },
                        {}};
    if (!rewards->Collect(source, [&] { rewards->AddItem(Itens::players, static_cast<int>(id), 0, 0); }))
        return;
    if (auto* panel = VNTools::Get<IRewardsPanel>())
        panel->OnOpen(roster->TitleHeader, roster->showCurrencies, roster->headerAlign, false);
    // Refills this cell alone. The grid is not sorted again, so the unlocked character keeps its
    // place until the next LoadPlayers.
    UpdateCell();
}

// ---- PlayersView

void PlayersView::Awake() {
    Init();
    VNTools::Register<IPlayersView>(this);
    // Counting at start-up gives the menu button a correct badge before the roster is first
    // opened. It needs _alarmView, which Build sets before activating the object.
    CheckUnlockableRadivuriri();
}

void PlayersView::OnDestroy() {
    // The view leaves the registry before the base class is torn down, so a lookup cannot return a
    // half-destroyed roster.
    VNTools::Unregister<IPlayersView>(this);
    BaseView::OnDestroy();
}

RewardService* PlayersView::Rewards() const {
    return rewardService ? rewardService : VNRewards::Service();
}

// The collector is kept as a plain pointer, so it must stay alive until a character is chosen. The
// mode is set before Show because LoadPlayers reads it while the panel opens.
void PlayersView::ChooseDrink(ICollectorHandler& collector, GenericObject condition) {
    isSelectDrink = true;
    _Collector = &collector;
    _Condition = std::move(condition);
    if (shown()) {
        // Already open: list again for the mode.
        ReturnCells();
        LoadPlayers();
        return;
    }
    Show();
}

// Without a profile the badge is set to 0 instead of keeping an old count.
void PlayersView::CheckUnlockableRadivuriri() {
    auto* profile = VNTools::Profile();
    if (auto* alarm = _alarmView.Get()) alarm->SetAlarm(profile ? CharacterRules::CountNew(*profile) : 0);
}

void PlayersView::CheckOpenPanel() {
    if (auto* top = VNTools::Get<IMainTopView>()) top->ShowPanel(TitleHeader, headerAlign, showCurrencies);
    auto* profile = VNTools::Profile();
    // Runs once per view, with one batch around all characters. If the profile or its character
    // records are missing, the flag stays false and the next opening tries again.
    if (!FixVoiceOpen && profile && profile->Radivuriri()) {
        RecordBatch batch(profile->writer());
        for (auto id : platform::engine::EnumValues<RadivuririEnum>()) profile->GetTruqueiro(id).FixVoice();
        FixVoiceOpen = true;
    }
    // The pool is built at the first opening, not in Awake. While no factory is set playersInit
    // stays false, so a factory assigned later is still used.
    if (!playersInit && _playerButtonLayout) {
        for (int i = 0; i < kPoolSize; ++i)
            if (auto* cell = _playerButtonLayout(gameObject())) {
                // MakeCell returns an active cell, so it is switched off before it waits in the
                // pool.
                cell->gameObject().SetActive(false);
                _pool.emplace_back(cell);
            }
        playersInit = true;
    }
    LoadPlayers();
    CheckUnlockableRadivuriri();
}

// Expects playersObj to be empty. If profile, catalogue or grid is missing, nothing is listed and
// the pool is untouched.
void PlayersView::LoadPlayers() {
    auto* profile = VNTools::Profile();
    const Catalogue* catalogue = Definitions();
    auto* grid = rectPlayers.Get();
    if (!profile || !catalogue || !grid) return;
    for (const auto& entry : CharacterRules::ListCharacters(*profile, *catalogue, isSelectDrink)) {
        // The list is cut off when the pool is used up: with 15 cells, a sixteenth entry would not
        // be shown.
        if (_pool.empty()) break;
        auto ref = _pool.back();
        _pool.pop_back();
        auto* cell = ref.Get();
        if (!cell) continue;
        cell->gameObject().SetActive(true);
        cell->gameObject().SetParent(grid);
        playersObj.push_back(ref);
        cell->ConstructCell(entry.id, *this);
    }
    // Sorting comes last because it reads the level, pieces and ownership that ConstructCell has
    // just stored in each cell.
    OrderByLevel();
}

// Describes the cells as plain entries, lets CharacterRules::Order rank them, then finds each cell
// again by its character. Cells that no longer exist drop out. Characters must be unique: two
// cells with the same id would each be added twice. The nested search is cheap with at most 15
// cells.
void PlayersView::OrderByLevel() {
    std::vector<CharacterRules::RosterEntry> entries;
    for (auto& ref : playersObj)
        if (auto* c = ref.Get())
            entries.push_back(
                {c->players, c->level, c->puzzlePoints, c->playerData.PuzzleAmountNeeded, c->unlocked});
    const auto ordered = CharacterRules::Order(entries);
    std::vector<Ref<PlayerButtonLayout>> sorted;
    for (const auto& e : ordered)
        for (auto& ref : playersObj)
            if (auto* c = ref.Get(); c && c->players == e.id) sorted.push_back(ref);
    playersObj = std::move(sorted);
    PlaceCells();
}

void PlayersView::PlaceCells() {
    int i = 0;
    for (auto& ref : playersObj) {
        auto* cell = ref.Get();
        if (!cell) continue;
        cell->gameObject().SetSiblingIndex(i);
        if (auto* rect = cell->gameObject().GetComponent<ui::RectTransform>()) {
            const int col = i % kColumns, row = i / kColumns;
            // Columns are centred on the grid's top middle, one step being 330 + 15 = 345, so x is
            // -345, 0 or 345. Rows go down by 290 + 15 = 305. Index 4 is column 1, row 1, and
            // lands at (0, -305).
            const float x =
                -(kColumns - 1) * (kCellWidth + kCellSpacing) / 2 + col * (kCellWidth + kCellSpacing);
            rect->Configure({0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {x, -row * (kCellHeight + kCellSpacing)},
                            {kCellWidth, kCellHeight});
        }
        // Advances only for cells that still exist, so a vanished one leaves no gap in the grid.
        ++i;
    }
}

void PlayersView::ReturnCells() {
    // Walks backwards because LoadPlayers takes cells from the end of the pool. Cells shown as a,
    // b, c go in as c, b, a, and the next load gets a first.
    for (auto it = playersObj.rbegin(); it != playersObj.rend(); ++it)
        if (auto* cell = it->Get()) {
            cell->gameObject().SetActive(false);
            cell->gameObject().SetParent(&gameObject());
            _pool.push_back(*it);
        }
    playersObj.clear();
}

void PlayersView::CheckClosePanel() {
    ReturnCells();
    // Ends selection mode however the panel is closed, so an ordinary opening afterwards lists and
    // taps normally.
    isSelectDrink = false;
    CheckUnlockableRadivuriri();
    if (auto* top = VNTools::Get<IMainTopView>()) top->HidePanel(false);
}

// ---- building

namespace {

PlayerButtonLayout* MakeCell(World& world, GameObject& parent) {
    auto* object = world.CreateGameObject("PlayerButtonLayout", &parent);
    // Stays inactive until all widget refs are set, because Awake binds the two buttons from them.
    object->SetActive(false);
    object->AddComponent<ui::RectTransform>()->Configure({0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {},
                                                         {PlayersView::kCellWidth, PlayersView::kCellHeight});
    auto layout = UiLayout::Build(world, *object, kCellRows, ScreenTheme());
    auto* cell = object->AddComponent<PlayerButtonLayout>();
    cell->_ClickButton = layout.Get<ui::Button>("PlayerCell");
    cell->_PlayerNameText = layout.Get<ui::Label>("PlayerCellName");
    cell->_TrophyPointsText = layout.Get<ui::Label>("PlayerCellExpText");
    cell->_TrophyLevelText = layout.Get<ui::Label>("PlayerCellLevel");
    cell->_PuzzleText = layout.Get<ui::Label>("PlayerCellPuzzleText");
    cell->_SliderTrophy = layout.Get<ui::Slider>("PlayerCellExp");
    cell->_SliderPuzzle = layout.Get<ui::Slider>("PlayerCellPuzzle");
    cell->_PuzzleImage = layout.Get<ui::Image>("PlayerCellPuzzleIcon");
    cell->_BackgroundRarity = layout.Get<ui::Image>("PlayerCellRarity");
    cell->_PlayerImage = layout.Get<ui::Image>("PlayerCellPicture");
    cell->_PlayerImageSkin = layout.Get<ui::Image>("PlayerCellSkin");
    cell->_ClassLevelImage = layout.Get<ui::Image>("PlayerCellClass");
    cell->_unlockButton = layout.Get<ui::Button>("PlayerCellUnlock");
    // The cell is narrow: a smaller caption keeps "DESBLOQUEAR" on one line.
    if (auto* text = layout.At("PlayerCellUnlock").FindChild("Text"))
        if (auto* caption = text->GetComponent<ui::Label>()) caption->setFontSize(30);
    cell->_dimed = layout.Find("PlayerCellDim");
    cell->_playerAlarmImage = layout.Find("PlayerCellNew");
    cell->panelMaterialView = layout.At("PlayerCell").AddComponent<PanelMaterialView>();
    // The shade covers the whole cell, so it must not catch input, or taps would no longer reach
    // the cell's button.
    layout.Get<ui::Image>("PlayerCellDim")->raycastTarget = false;
    object->SetActive(true);
    return cell;
}

}  // namespace

// The roster object is inactive while it is wired, since Awake needs the badge and the buttons.
// playerDetailView is not set here, and until it is, an ordinary tap only clears the new mark.
PlayersView* PlayersView::Build(World& world, GameObject& content, GameObject& buttonParent) {
    auto buttons = UiLayout::Build(world, buttonParent, kButtonRows, ScreenTheme());
    auto layout = UiLayout::Build(world, content, kScreenRows, ScreenTheme());
    auto* object = layout.Find("Players");
    object->SetActive(false);
    auto* view = object->AddComponent<PlayersView>();
    view->_canvas = UiLayout::HiddenGroup(*object);
    view->_CloseButtons = {layout.Get<ui::Button>("PlayersClose")};
    view->_OpenButtons = {buttons.Get<ui::Button>("OpenPlayers")};
    view->rectPlayers = layout.Find("PlayersGrid");
    // Captures the world by reference, so the world must outlive the view.
    view->_playerButtonLayout = [&world](GameObject& parent) { return MakeCell(world, parent); };
    auto* alarm = buttons.At("PlayersAlarm").AddComponent<AlarmView>();
    alarm->_amount = buttons.Get<ui::Label>("PlayersAlarmCount");
    view->_alarmView = alarm;
    object->SetActive(true);
    return view;
}

void CharacterPicture(ui::Image* image, const PlayerData& data, int index, platform::engine::World& world,
                      platform::assets::SpriteLoader& sprites) {
    if (!image) return;
    // A negative index turns into a huge unsigned number and fails the size check like any index
    // past the end. With one sprite, index 1 gives an empty path, and the seats' drawing is tried
    // next.
    const auto i = static_cast<std::size_t>(index);
    TrophyRoadView::SetPicture(image, i < data.Sprite.size() ? data.Sprite[i] : "", "", &sprites);
    if (image->sprite) return;
    image->sprite = Varnel::Games::SeatCatalogue::Of(world).CharacterPicture(
        static_cast<int>(data.Player), index, Varnel::Games::CharacterPictures::Match);
    image->color = image->sprite ? platform::engine::Color::White() : platform::engine::Color::Clear();
}
