/*
 * Turns taps on a match's setup buttons into changes on the panels that hold the choice. A
 * selector subscribes to its button in Wire, run on waking or by a builder, and unsubscribes in
 * OnDestroy; in between, ClickButton hands its value to whichever panels are set. Mode, table and
 * lobby buttons can refuse with a toast instead. Locks and piece counts come from the profile and
 * the catalogue, reached through VNTools and possibly absent, so a missing record reads as locked
 * or zero. A table cell also writes: its unlock changes the record, redraws the cell and has the
 * panel reorder its list.
 */
#include "menus/SetupSelectors.h"

#include "framework/hub/VNTools.h"
#include "framework/panels/VNMessages.h"
#include "framework/settings/VNGameController.h"
#include "framework/sound/VNSound.h"
#include "menus/CreateRoomView.h"
#include "menus/LobbyViews.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/Slider.h"
#include "playerdata/catalogue/Catalogue.h"
#include "playerdata/records/VNProfileController.h"
#include "progression/trophyroad/TrophyRoadView.h"
#include "progression/worldmap/LevelSettings.h"
#include "table/level/LevelVisuals.h"

using Varnel::Games::GameLevel;
using Varnel::Games::GameMode;
using Varnel::Games::GameRounds;

namespace {

constexpr const char* kEventOff = "Evento não está ativo no momento.";
constexpr const char* kGameModeBlocked = "modo de jogo bloqueado.";
constexpr const char* kLevelLock = "Nivel ainda nao desbloqueado.";
constexpr const char* kFinishTutorial = "Termine o tutorial antes.";

void ClickSound() {
    if (auto* s = VNTools::Sound()) s->Play(Sound::Button_click_in);
}

// A refusal on the panel's own toast when it has one, else on the menu's.
void Refuse(LobbyPanel* panel, const char* text) {
    // Callers pass null when no panel is wired, and a panel may have no toast; both cases take the
    // fallback, which plays the deny sound itself.
    if (panel && panel->toastView.Get()) {
        panel->Toast(text);
        return;
    }
    if (auto* s = VNTools::Sound()) s->Play(Sound::Button_deny);
    VNMessages::ShowToast(text);
}

// False without a profile or its utils, so the blackout lock and the tutorial gate stay shut until
// the records exist.
bool Flag(GameUtilsBool key) {
    auto* profile = VNTools::Profile();
    auto* utils = profile ? profile->GameUtils() : nullptr;
    return utils && utils->GetUtilsBool(key).Value;
}

std::string WinPoints() {
    auto* rules = VNTools::GameController();
    return "+" +
           std::to_string(rules ? rules->GetGameTrophyPoints(VNGameController::LevelSelected::none) : 0);
}

// The table's record, never created by a look.
const ::GameLevels* FindLevel(GameLevel level) {
    // The pointer leads into the profile's own collection: read it within the call and don't keep
    // it. With duplicate records the first one wins.
    auto* profile = VNTools::Profile();
    auto* levels = profile ? profile->GameLevels() : nullptr;
    if (!levels) return nullptr;
    for (const auto& l : *levels)
        if (l.LevelID == level) return &l;
    return nullptr;
}

void SetActive(const platform::engine::Ref<platform::engine::GameObject>& object, bool on) {
    if (auto* o = object.Get()) o->SetActive(on);
}

}  // namespace

// --- every selector ---

void SetupSelector::Wire() {
    // One subscription however often this runs, or a tap would call ClickButton twice. While
    // _ClickButton is empty nothing is recorded, so a later call can still do the wiring.
    if (wired_.Get()) return;
    if (auto* b = _ClickButton.Get()) {
        click_ = b->onClick.Add([this] { ClickButton(); });
        wired_ = b;
    }
}

void SetupSelector::OnDestroy() {
    // The handler captured `this`, so it must come off before the selector goes. It is removed
    // through wired_, the button the token came from, as the public _ClickButton may have been
    // reassigned.
    if (auto* b = wired_.Get()) b->onClick.Remove(click_);
    wired_ = nullptr;
}

void SetupSelector::SetFocus(bool on) {
    SetActive(_focus, on);
}

void SetupSelector::SetInteractable(bool on) {
    if (auto* b = _ClickButton.Get()) b->setInteractable(on);
}

void SelectTrucoModeButton::ClickButton() {
    ClickSound();
    if (auto* p = createRoomView.Get()) p->ChangeTrucoMode(trucoMode);
    if (auto* p = joinRoomView.Get()) p->ChangeTrucoMode(trucoMode);
    if (auto* p = gamePreferencesController.Get()) p->ChangeTrucoMode(trucoMode);
}

// The join panel comes before the preferences on purpose: their change can ask for a rebuild of
// the join list, which must find the new team in the join panel's filters.
void SelectPlayersAmountButton::ClickButton() {
    ClickSound();
    if (auto* p = createRoomView.Get()) p->ChangeTeamMode(teamMode);
    if (auto* p = joinRoomView.Get()) p->ChangeTeamMode(teamMode);
    if (auto* p = gamePreferencesController.Get()) p->ChangeTeamMode(teamMode);
}

void SelectGameRoundsButton::ClickButton() {
    ClickSound();
    if (auto* p = createRoomView.Get()) p->ChangeGameRounds(gameRounds);
    if (auto* p = joinRoomView.Get()) p->ChangeGameRounds(gameRounds);
}

void SelectBetButton::ClickButton() {
    ClickSound();
    if (auto* p = createRoomView.Get()) p->ChangeGameBet(gameBet);
}

// --- the game-mode selector ---

void SelectGameModeButton::Start() {
    if (_GameMode == GameMode::TROFEU)
        if (auto* l = _totalTrophyText.Get()) l->setText(WinPoints());
}

// Modes other than these two keep whatever state their lock object already has.
void SelectGameModeButton::CheckBlocked() {
    if (_GameMode == GameMode::BLACKOUT) CheckIsBlocked(!Flag(GameUtilsBool::EventModes));
    if (_GameMode == GameMode::TROFEU) CheckIsBlocked(false);
}

void SelectGameModeButton::CheckIsBlocked(bool on) {
    SetActive(blocked, on);
}

// The lock object's own active state is the lock; no separate flag exists. Reading activeSelf
// keeps the answer right while a parent is hidden, and a button without a lock object counts as
// open.
bool SelectGameModeButton::IsBlocked() const {
    auto* b = blocked.Get();
    return b && b->activeSelf();
}

void SelectGameModeButton::ClickButton() {
    ClickSound();
    auto* panel = createRoomView.Get();
    // The window is asked at each tap, and before the player's lock, so with both closed the event
    // message wins. The emptiness test must come first: calling an empty std::function throws.
    if (_GameMode == GameMode::BLACKOUT && eventsController && !eventsController()) {
        Refuse(panel, kEventOff);
        return;
    }
    if (IsBlocked()) {
        Refuse(panel, kGameModeBlocked);
        return;
    }
    if (panel) panel->ChangeGameMode(_GameMode);
}

// --- a table cell ---

void SelectLevelButton::Awake() {
    // The base call wires the cell's own button; this override would otherwise leave only the
    // unlock button working.
    SetupSelector::Awake();
    if (auto* b = _unlockButton.Get()) unlock_ = b->onClick.Add([this] { UnlockGameLevel(); });
}

void SelectLevelButton::OnDestroy() {
    if (auto* b = _unlockButton.Get()) b->onClick.Remove(unlock_);
    SetupSelector::OnDestroy();
}

void SelectLevelButton::ConstructCell(GameLevel level, const std::string& name, CreateRoomView& view,
                                      const std::string& puzzleSprite, const std::string& icon) {
    // Level and view are set before ConfigureSlider, which looks up the record by level and the
    // catalogue through the view. Cells are pooled, so each field shown must be written again
    // here.
    gameLevel = level;
    createRoomView = &view;
    if (auto* l = roomName.Get()) l->setText(name);
    // The table's own scenery stands in for a picture the catalogue names but the assets lack.
    const auto scenery = Varnel::Games::LevelVisuals::LevelResource(level);
    TrophyRoadView::SetPicture(puzzleImage.Get(), puzzleSprite, scenery, &view.Sprites());
    TrophyRoadView::SetPicture(iconLevelImage.Get(), icon, scenery, &view.Sprites());
    ConfigureSlider();
}

std::int32_t SelectLevelButton::PiecesNeeded() const {
    auto* panel = createRoomView.Get();
    // A panel without definitions leads to the placeholder, not to TrophyRoadView's catalogue;
    // that one serves cells with no panel.
    const auto* catalogue = panel ? panel->Definitions() : TrophyRoadView::Definitions();
    return catalogue ? catalogue->gameLevel.GetValue(gameLevel).PuzzleToUnlock
                     : ::GameLevelData::Placeholder().PuzzleToUnlock;
}

bool SelectLevelButton::Unlocked() const {
    const auto* record = FindLevel(gameLevel);
    return record && record->Unlocked;
}

// Three looks: too few pieces shows the slider and puzzle picture, complete but locked shows the
// overlay, complete and unlocked shows neither. With 3 pieces of 10 the text is "3/10" and the
// slider stays. Pieces alone decide completeness, so an unlocked table short of pieces still shows
// its slider. The overlay is cleared first because a reused cell may still have it on.
void SelectLevelButton::ConfigureSlider() {
    SetActive(_dimed, false);
    const auto* record = FindLevel(gameLevel);
    puzzleAmount = record ? record->PuzzleAmount : 0;
    const auto needed = PiecesNeeded();
    if (auto* s = _slider.Get()) {
        s->setMaxValue(static_cast<float>(needed));
        s->SetValueWithoutNotify(static_cast<float>(puzzleAmount));
    }
    if (auto* l = _PuzzleText.Get()) l->setText(std::to_string(puzzleAmount) + "/" + std::to_string(needed));
    const bool complete = puzzleAmount >= needed;
    SetActive(_SliderPuzzle, !complete);
    if (auto* p = puzzleImage.Get()) p->gameObject().SetActive(!complete);
    if (complete) SetActive(_dimed, !Unlocked());
    auto* profile = VNTools::Profile();
    auto* user = profile ? profile->User() : nullptr;
    SetFocus(user && user->MainConfig.GameLevel == gameLevel);
}

void SelectLevelButton::ClickButton() {
    ClickSound();
    auto* panel = createRoomView.Get();
    if (Unlocked()) {
        if (panel) panel->ChangeGameLevel(gameLevel);
    } else {
        Refuse(panel, kLevelLock);
    }
    // Runs after a refusal too, with the tapped table and not the saved one.
    if (panel) panel->CheckButtonSelected(gameLevel);
}

void SelectLevelButton::UnlockGameLevel() {
    auto* profile = VNTools::Profile();
    // Reachable only from the overlay of a complete table; checked again, as the records may have moved.
    if (!profile || !Complete() || Unlocked()) return;
    ClickSound();
    auto& record = profile->GetGameLevels(gameLevel);
    record.SetIsNewGameLevel();
    record.SetUnlock(true);
    // The cell redraws from the changed record first, dropping its overlay, and then the panel
    // moves it among the unlocked tables.
    ConfigureSlider();
    if (auto* panel = createRoomView.Get()) panel->OrderButtons();
}

// --- the lobby's mode entry ---

void GameModeButtonNew::Awake() {
    // Unlike the selectors there is no later wiring: _ClickButton must be set before the component
    // wakes.
    if (auto* b = _ClickButton.Get()) click_ = b->onClick.Add([this] { ClickButton(); });
}

void GameModeButtonNew::Start() {
    if (gameMode == GameMode::TROFEU)
        if (auto* l = _textTotalTrophy.Get()) l->setText(WinPoints());
}

void GameModeButtonNew::OnDestroy() {
    if (auto* b = _ClickButton.Get()) b->onClick.Remove(click_);
}

void GameModeButtonNew::ClickButton() {
    if (gameMode != GameMode::TROFEU) return;
    auto* join = _JoinRoomView.Get();
    if (!Flag(GameUtilsBool::TrophyRoadGames)) {
        Refuse(join, kFinishTutorial);
        return;
    }
    ClickSound();
    auto* profile = VNTools::Profile();
    auto* user = profile ? profile->User() : nullptr;
    if (!user) return;
    auto& config = user->MainConfig;
    // A player who never chose a variant has NONE saved, which is replaced by PAULISTA_SUJO; a
    // saved MINEIRO passes through unchanged.
    const auto truco = config.TrucoMode == Varnel::Games::TrucoMode::NONE
                           ? Varnel::Games::TrucoMode::PAULISTA_SUJO
                           : config.TrucoMode;
    const auto team = config.TeamMode;
    // The saved choice and the join panel get the same values, so they agree: GameRounds::One here
    // is the 1 passed to Setup. The team is kept as saved.
    config.SetModes(GameMode::TROFEU, truco, GameRounds::One, team);
    if (join) join->Setup(truco, GameMode::TROFEU, team, 1);
}

// Call once per panel: each call adds new selectors with their own subscriptions, so a second
// would forward a tap twice.
void ForwardThroughSelectors(GamePreferencesController& preferences) {
    preferences.forwardedBySelectors = true;
    for (auto& c : preferences.selectTrucoModeButton)
        if (auto* b = c.button.Get()) {
            auto* selector = b->gameObject().AddComponent<SelectTrucoModeButton>();
            selector->trucoMode = static_cast<Varnel::Games::TrucoMode>(c.value);
            selector->gamePreferencesController = &preferences;
            selector->_ClickButton = b;
            // The selector may have woken inside AddComponent, when _ClickButton was still empty,
            // so it is wired here. If it wakes later, Awake finds the work done.
            selector->Wire();
        }
    for (auto& c : preferences.selectPlayersAmountButton)
        if (auto* b = c.button.Get()) {
            auto* selector = b->gameObject().AddComponent<SelectPlayersAmountButton>();
            selector->teamMode = static_cast<Varnel::Games::TeamMode>(c.value);
            selector->gamePreferencesController = &preferences;
            selector->_ClickButton = b;
            selector->Wire();
        }
}
