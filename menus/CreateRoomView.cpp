/*
 * Runs the panel in which a player sets up and creates a room. Awake wires the controls, and
 * CheckOpenPanel fills the level list, picks a room name and, the first time, takes over saved
 * settings. The setters for truco mode, game mode, team size and rounds store a choice and call
 * MarkChoices, which brings the buttons and the stake check in line with the fields. CreateRoom
 * checks everything again before it hands the options to the match maker.
 */
#include "menus/CreateRoomView.h"

#include "framework/hub/VNTools.h"
#include "framework/sound/VNSound.h"
#include "match/net/NetMatchMaker.h"
#include "match/net/TrucoRoom.h"
#include "menus/LobbyParts.h"
#include "menus/LobbyTexts.h"
#include "menus/MenuParts.h"
#include "menus/SetupSelectors.h"
#include "menus/ban/BanInfoView.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/World.h"
#include "platform/rooms/Errors.h"
#include "platform/ui/Button.h"
#include "platform/ui/InputField.h"
#include "playerdata/catalogue/Catalogue.h"
#include "playerdata/records/MainConfig.h"
#include "progression/trophyroad/TrophyRoadView.h"

namespace T = LobbyTexts;
using platform::engine::Log;
using Varnel::Games::GameLevel;
using Varnel::Games::GameRounds;
using Varnel::Games::TrucoRoom;
using namespace LobbyRules;
using LobbyParts::Config;
using LobbyParts::LeaveWorldMapLevel;
using LobbyParts::LogRoomValue;
using MenuParts::PlaySound;
using MenuParts::SetActive;
using MenuParts::SetInteractable;
using MenuParts::SetText;
using MenuParts::Unbind;

namespace {

// The room-name draws have a stream of their own, apart from every other draw of the world.
constexpr std::uint64_t kRoomNameStream = 0x4C6F6262794E616Dull;

}  // namespace

// --- the create panel ---

void CreateRoomView::Awake() {
    LobbyPanel::Awake();
    // The generic parameter lets one lambda serve all five groups, whatever button type each
    // holds; empty entries are skipped.
    auto own = [this](auto& group) {
        for (auto& ref : group)
            if (auto* b = ref.Get()) b->createRoomView = this;
    };
    own(selectTrucoModeButton);
    own(selectGameModeButton);
    own(selectPlayersAmountButton);
    own(selectGameRoundsButton);
    own(selectBetButton);
    if (auto* b = _isPrivateToggle.Get())
        tokens_.emplace_back(b, b->onClick.Add([this] { SetPrivate(!isPrivate); }));
    if (auto* b = _createButton.Get()) tokens_.emplace_back(b, b->onClick.Add([this] { CreateRoom(); }));
    // This token belongs to an input field, not a button, and is kept outside tokens_, so
    // OnDestroy has to remove it separately.
    if (auto* f = betInputField.Get())
        betToken_ = f->onValueChanged.Add([this](const std::string& text) { OnInputBetChangeValue(text); });
    if (auto* f = _passwordInput.Get()) f->setCharacterLimit(kFieldLimit);
}

void CreateRoomView::OnDestroy() {
    Unbind(tokens_);
    if (auto* f = betInputField.Get()) f->onValueChanged.Remove(betToken_);
    LobbyPanel::OnDestroy();
}

void CreateRoomView::OpenPanel(GameMode mode) {
    gameModeSelected = mode;
    Show();
}

void CreateRoomView::CheckOpenPanel() {
    // The pool must be filled before LoadItens, which only takes cells out of it and creates none.
    InitPool(totalLevels);
    LoadItens();
    if (_matchMaker) {
        // The generator is made once, so later openings carry on with the same stream. A draw
        // function that is already set stays in place.
        if (!draw) {
            auto stream =
                std::make_shared<platform::engine::Random>(world().random().Derive(kRoomNameStream));
            // Capturing the shared pointer keeps the generator alive as long as draw, and copies
            // of draw advance the same state.
            draw = [stream](std::int32_t lo, std::int32_t hi) { return stream->Range(lo, hi); };
        }
        // An empty roomID means that no name was found; CreateRoom recognises it and refuses to
        // send.
        roomID = UniqueRoomName(_matchMaker->RoomCache, draw).value_or("");
    }
    if (auto* f = betInputField.Get()) f->SetTextWithoutNotify("0");
    // Saved settings count only for the first opening, even if there was no config then. Later
    // openings keep the choices made in the panel.
    if (!loadedOnce) {
        loadedOnce = true;
        if (auto* config = Config()) {
            // Just these two modes are taken from the config; a saved CLUBGAME, for example,
            // leaves gameModeSelected as it is.
            if (config->GameMode == GameMode::TROFEU || config->GameMode == GameMode::BLACKOUT)
                gameModeSelected = config->GameMode;
            if (config->TrucoMode != TrucoMode::NONE) trucoModeSelected = config->TrucoMode;
            teamModeSelected = config->TeamMode;
            // Anything but Three becomes One, so a saved Five is not carried over.
            gameRoundsSelected =
                config->GameRounds == GameRounds::Three ? GameRounds::Three : GameRounds::One;
        }
        gameBetSelected = kNoStake;
        // Passing the current value leaves isPrivate unchanged but brings the password box and the
        // label in line with it.
        SetPrivate(isPrivate);
    }
    MarkChoices();
    // Works on the cells that LoadItens placed above, so it cannot run earlier.
    OrderButtons();
    Refresh();
}

void CreateRoomView::Refresh() {
    ShowNotice();
}

// Derives the look of the controls from the selected fields alone, so a setter needs only to store
// its value and call this.
void CreateRoomView::MarkChoices() {
    for (auto& ref : selectTrucoModeButton)
        if (auto* b = ref.Get()) b->SetFocus(b->trucoMode == trucoModeSelected);
    for (auto& ref : selectPlayersAmountButton)
        if (auto* b = ref.Get()) b->SetFocus(b->teamMode == teamModeSelected);
    for (auto& ref : selectGameRoundsButton)
        if (auto* b = ref.Get()) b->SetFocus(b->gameRounds == gameRoundsSelected);
    // May replace gameModeSelected when the chosen mode is locked, unlike the other groups, which
    // only show their choice.
    CheckGameModeButtons();
    for (auto& ref : selectBetButton)
        if (auto* b = ref.Get()) {
            b->SetFocus(b->gameBet == gameBetSelected);
            // The button for no stake stays usable whatever the balance; a currency's button
            // depends on the balance in that currency.
            b->SetInteractable(b->gameBet == kNoStake || BetButtonEnabled(Balance(b->gameBet)));
        }
    auto* field = betInputField.Get();
    if (field) field->setInteractable(gameBetSelected != kNoStake);
    if (gameBetSelected == kNoStake && field) field->SetTextWithoutNotify("0");
    // Called directly because setting the text without notification raises no change event. It
    // also brings the create button up to date after any change of choice.
    OnInputBetChangeValue(field ? field->text() : std::string());
}

void CreateRoomView::CheckGameModeButtons() {
    // Takes two passes: the locks of all buttons must be refreshed before the choice is settled,
    // and only then can the focus be set.
    bool lockedChoice = false;
    for (auto& ref : selectGameModeButton)
        if (auto* b = ref.Get()) {
            b->CheckBlocked();
            lockedChoice |= b->_GameMode == gameModeSelected && b->IsBlocked();
        }
    // A saved or browsed mode that is locked now (the blackout without its flag) is no choice.
    if (lockedChoice) gameModeSelected = GameMode::TROFEU;
    for (auto& ref : selectGameModeButton)
        if (auto* b = ref.Get()) b->SetFocus(b->_GameMode == gameModeSelected);
    for (auto& ref : ClubOjbs)
        if (auto* go = ref.Get()) go->SetActive(gameModeSelected == GameMode::CLUBGAME);
}

void CreateRoomView::ChangeTrucoMode(TrucoMode mode) {
    trucoModeSelected = mode;
    MarkChoices();
}

void CreateRoomView::ChangeGameMode(GameMode mode) {
    gameModeSelected = mode;
    MarkChoices();
}

void CreateRoomView::ChangeTeamMode(TeamMode mode) {
    teamModeSelected = mode;
    MarkChoices();
}

void CreateRoomView::ChangeGameRounds(GameRounds rounds) {
    gameRoundsSelected = rounds == GameRounds::Three ? GameRounds::Three : GameRounds::One;
    MarkChoices();
}

// --- the create panel's tables ---

std::vector<GameLevel> CreateRoomView::LevelOrder() {
    std::vector<GameLevel> order;
    // Depends on the level values being consecutive from SALLOON (1) to MOON (21); a gap would
    // produce a value that is no level.
    for (int v = static_cast<int>(GameLevel::SALLOON); v <= static_cast<int>(GameLevel::MOON); ++v)
        order.push_back(static_cast<GameLevel>(v));
    // Puts HOME ahead of BAR, so the list begins SALLOON, HOME, BAR, SCHOOL.
    std::swap(order[1], order[2]);
    return order;
}

GameLevel CreateRoomView::LevelChoice() const {
    // A level chosen in the panel wins over the saved one, and BAR stands in when neither is set,
    // so the result is never NONE.
    if (gameLevelSelected != GameLevel::NONE) return gameLevelSelected;
    auto* config = Config();
    return config && config->GameLevel != GameLevel::NONE ? config->GameLevel : GameLevel::BAR;
}

const Catalogue* CreateRoomView::Definitions() const {
    // A catalogue set on the view takes precedence. LoadItens copes with a null result by using
    // placeholder data.
    return catalogue ? catalogue : TrophyRoadView::Definitions();
}

void CreateRoomView::InitPool(int count) {
    // framesInit is set only once levelCell exists, so a call without the factory does not prevent
    // a later one from filling the pool.
    if (framesInit || !levelCell) return;
    framesInit = true;
    for (int i = 0; i < count; ++i)
        if (auto* cell = levelCell(gameObject())) {
            cell->gameObject().SetActive(false);
            _pool.emplace_back(cell);
        }
}

SelectLevelButton* CreateRoomView::GetObjFromPool(platform::engine::GameObject& parent) {
    // Entries whose cell is gone yield null and are dropped until a live one turns up. An empty
    // pool gives null, which the caller must handle.
    while (!_pool.empty()) {
        auto ref = _pool.back();
        _pool.pop_back();
        auto* cell = ref.Get();
        if (!cell) continue;
        cell->gameObject().SetParent(&parent);
        cell->gameObject().SetActive(true);
        return cell;
    }
    return nullptr;
}

void CreateRoomView::ReturnObjToPool(SelectLevelButton* cell) {
    if (!cell) return;
    cell->gameObject().SetActive(false);
    // Moving the cell back under the view takes it out of content, which then holds only the cells
    // in use.
    cell->gameObject().SetParent(&gameObject());
    _pool.emplace_back(cell);
}

void CreateRoomView::UnloadItens() {
    for (auto& ref : objItens) ReturnObjToPool(ref.Get());
    objItens.clear();
}

void CreateRoomView::LoadItens() {
    // Hands back the cells of the previous opening first, so that the same pool can serve this
    // one.
    UnloadItens();
    auto* parent = content.Get();
    if (!parent) return;
    const auto* definitions = Definitions();
    for (auto level : LevelOrder()) {
        auto* cell = GetObjFromPool(*parent);
        // With fewer cells than levels, the levels at the end of the order are simply not shown.
        if (!cell) break;
        objItens.emplace_back(cell);
        const auto data =
            definitions ? definitions->gameLevel.GetValue(level) : ::GameLevelData::Placeholder();
        cell->ConstructCell(level, data.Name, *this, data.SpritePuzzle, data.Sprite);
    }
}

std::vector<SelectLevelButton*> CreateRoomView::ShownCells() const {
    std::vector<SelectLevelButton*> cells;
    auto* parent = content.Get();
    if (!parent) return cells;
    // Walks the children of content instead of objItens, because OrderButtons moves the cells on
    // screen and leaves objItens in load order.
    for (int i = 0; i < parent->childCount(); ++i)
        if (auto* child = parent->GetChild(i); child && child->activeSelf())
            if (auto* cell = child->GetComponent<SelectLevelButton>()) cells.push_back(cell);
    return cells;
}

// Since each cell goes to index 0, a group ends up reversed: with A and B unlocked in that order,
// B stands above A. The second pass runs last and so puts the complete but locked cells on top.
void CreateRoomView::OrderButtons() {
    // Each moved cell goes to the top: unlocked tables first, then the complete ones ahead of them.
    for (auto& ref : objItens)
        if (auto* cell = ref.Get(); cell && cell->Unlocked()) cell->gameObject().SetSiblingIndex(0);
    for (auto& ref : objItens)
        if (auto* cell = ref.Get(); cell && !cell->Unlocked() && cell->Complete())
            cell->gameObject().SetSiblingIndex(0);
}

void CreateRoomView::ChangeGameLevel(GameLevel level) {
    gameLevelSelected = level;
    // The config is told as well, because LevelChoice falls back on it when the panel has no level
    // of its own.
    if (auto* config = Config()) config->SetGameLevel(level);
}

void CreateRoomView::CheckButtonSelected(GameLevel level) {
    SelectLevelButton* chosen = nullptr;
    for (auto& ref : objItens)
        if (auto* cell = ref.Get(); cell && cell->gameLevel == level) chosen = cell;
    // Returns before any focus is cleared, so a locked or unlisted level leaves the current mark
    // where it is.
    if (!chosen || !chosen->Unlocked()) return;
    for (auto& ref : objItens)
        if (auto* cell = ref.Get()) cell->SetFocus(false);
    // An unlocked cell that is not complete takes the mark away from the others without getting
    // it.
    chosen->SetFocus(chosen->Complete());
}

void CreateRoomView::ChangeGameBet(std::int32_t currency) {
    // Any currency other than coins or beans counts as no stake.
    gameBetSelected = currency == kCoins || currency == kBeans ? currency : kNoStake;
}

void CreateRoomView::OnInputBetChangeValue(const std::string& text) {
    // Changing the field or the button below could lead back here; a nested call returns at once,
    // so only one check runs at a time.
    if (checking_) return;
    checking_ = true;
    auto* field = betInputField.Get();
    auto kept = FilterStakeText(text);
    auto check = CheckStake(kept, gameBetSelected, Balance(gameBetSelected));
    // The check may correct the stake, and its text then replaces the filtered input.
    if (check.replaceWith) kept = *check.replaceWith;
    // Written back only when it differs, so an acceptable entry is not touched while the player
    // types.
    if (field && field->text() != kept) field->SetTextWithoutNotify(kept);
    SetInteractable(_createButton, check.createEnabled);
    checking_ = false;
}

void CreateRoomView::SetPrivate(bool on) {
    PlaySound(Sound::Button_click_in);
    isPrivate = on;
    SetActive(_passwordBox, on);
    SetText(_isPrivateText, std::string(on ? "[x] " : "[ ] ") + std::string(T::kPrivateToggle));
}

// Works through the ban, the connection, the stake and the room name in that order, and returns at
// the first one that fails, before anything is sent.
void CreateRoomView::CreateRoom() {
    PlaySound(Sound::Truco_play_button);
    if (auto refusal = BanCheck::OnlineRefusal()) {
        Toast(*refusal);
        return;
    }
    if (!_matchMaker || !Connected()) {
        Refresh();
        return;
    }
    auto* passField = _passwordInput.Get();
    // A password typed earlier stays in its field after the box is hidden, so it is used only
    // while the room is private.
    const std::string password = isPrivate && passField ? passField->text() : std::string();
    auto* field = betInputField.Get();
    // Filtered as in OnInputBetChangeValue, so the amount sent and the check below rest on the
    // same text.
    const auto text = FilterStakeText(field ? field->text() : std::string());
    const auto amount = gameBetSelected == kNoStake ? 0 : StakeAmount(text);
    // The create button may have gone stale: the balance is checked again here.
    if (!CheckStake(text, gameBetSelected, Balance(gameBetSelected)).createEnabled) {
        SetInteractable(_createButton, false);
        return;
    }
    if (roomID.empty()) {
        Toast(T::kCreateError);
        // Draws a name for the next press; this attempt ends with the error all the same.
        roomID = UniqueRoomName(_matchMaker->RoomCache, draw).value_or("");
        return;
    }
    const auto level = LevelChoice();
    auto options = TrucoRoom::CreateOptions(trucoModeSelected, gameModeSelected, teamModeSelected, level,
                                            gameRoundsSelected == GameRounds::Three, amount, gameBetSelected,
                                            false, password);
    // Reached only when all checks have passed, so a refused attempt does not leave the world map
    // level.
    LeaveWorldMapLevel();
    const bool sent = _matchMaker->CreateRoom(
        roomID, options, [] { LogRoomValue(RoomLogValues::room_created); },
        [this](std::int16_t code, const std::string& message) {
            Log::Info("Create room error {0}, {1}", code, message);
            Toast(T::kCreateError);
        },
        this);
    // Failure can show in two places, the result here and the error callback above, and both give
    // the player the same message.
    if (!sent) Toast(T::kCreateError);
}
