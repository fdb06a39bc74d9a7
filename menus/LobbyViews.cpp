/*
 * Runs the room browser and the private-room panel on top of a shared base that swaps content for
 * a notice when the lobby connection changes. In the browser, a choice goes into the config, then
 * through JoinRoomSetup to Setup, which rebuilds the filtered list from the matchmaker's room
 * cache and listens for updates. Refresh copies that list into shown_, which the recycled cells
 * and the join clicks read by index. Both panels check the ban and the stake before they send a
 * join request. Handlers capture the panel, so their tokens are kept and removed before it is
 * destroyed.
 */
#include "menus/LobbyViews.h"

#include <algorithm>

#include "framework/hub/IPlayerRecords.h"
#include "framework/hub/VNTools.h"
#include "framework/panels/ToastView.h"
#include "framework/sound/VNSound.h"
#include "match/net/NetMatchMaker.h"
#include "match/net/TrucoRoom.h"
#include "menus/CreateRoomView.h"
#include "menus/LobbyManager.h"
#include "menus/LobbyParts.h"
#include "menus/LobbyTexts.h"
#include "menus/MenuParts.h"
#include "menus/RoomListItem.h"
#include "menus/SetupSelectors.h"
#include "menus/ban/BanInfoView.h"
#include "platform/engine/Enum.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/World.h"
#include "platform/rooms/Errors.h"
#include "platform/ui/Button.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Label.h"
#include "playerdata/catalogue/Catalogue.h"
#include "playerdata/records/VNProfileController.h"
#include "progression/menu/IMainTopView.h"
#include "progression/menu/IPlayerRoomController.h"
#include "progression/trophyroad/TrophyRoadView.h"

namespace T = LobbyTexts;
using platform::engine::Log;
using platform::rooms::RoomInfo;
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

// A missing profile or missing utils counts as false, so the browser's trophy entry then shows its
// blocked image.
bool GetUtilsBool(GameUtilsBool key) {
    auto* profile = VNTools::Profile();
    auto* utils = profile ? profile->GameUtils() : nullptr;
    return utils && utils->GetUtilsBool(key).Value;
}

}  // namespace

// --- every lobby panel ---

void LobbyPanel::Awake() {
    Init();
    if (auto* manager = _lobbyManager.Get())
        connection_ = manager->OnConnectionChanged.Add([this] {
            // A hidden panel is skipped here; the browser and the private-room panel refresh when
            // they open.
            if (shown()) Refresh();
        });
    if (auto* b = noConnection.back.Get()) back_ = b->onClick.Add([this] { Hide(true); });
}

// Both handlers capture this, so they must leave the manager and the button before the panel is
// gone. Derived panels remove their own handlers first and then call this.
void LobbyPanel::OnDestroy() {
    if (auto* manager = _lobbyManager.Get()) manager->OnConnectionChanged.Remove(connection_);
    if (auto* b = noConnection.back.Get()) b->onClick.Remove(back_);
    BaseView::OnDestroy();
}

// Needs both the matchmaker and a manager that reports being in the lobby; if either is missing
// the panel shows its notice.
bool LobbyPanel::Connected() const {
    auto* manager = _lobbyManager.Get();
    return _matchMaker && manager && manager->InLobby();
}

// An installed balanceOf wins over the player's records, which is how the tests set balances. With
// neither, the balance is 0.
std::int32_t LobbyPanel::Balance(std::int32_t currency) const {
    if (balanceOf) return balanceOf(currency);
    auto* records = VNTools::Get<IPlayerRecords>();
    return records ? records->GetCurrencyValue(currency) : 0;
}

// The deny sound plays even when the panel has no toast view to write to.
void LobbyPanel::Toast(std::string_view text) {
    PlaySound(Sound::Button_deny);
    if (auto* t = toastView.Get()) t->ShowMessage(std::string(text));
}

// The two objects get opposite states from one reading of the connection, so notice and content
// are not both switched on.
void LobbyPanel::ShowNotice() {
    const bool connected = Connected();
    SetActive(noConnection.notice, !connected);
    SetActive(noConnection.content, connected);
}

void LobbyPanel::Refresh() {
    ShowNotice();
}

// --- the room browser ---

void JoinRoomView::Awake() {
    LobbyPanel::Awake();
    if (auto* b = _filterOffToogle.Get())
        tokens_.emplace_back(b, b->onClick.Add([this] { OnToogleChanged(!_filterOff); }));
    // Reads filters.gameMode at the click, so the create panel opens on the mode being browsed at
    // that moment, not the one at wake-up.
    if (auto* b = btnCreateRoom.Get())
        tokens_.emplace_back(b, b->onClick.Add([this] {
            if (auto* create = createRoomView.Get()) create->OpenPanel(filters.gameMode);
        }));
    if (auto* b = btnPrivateRoom.Get())
        tokens_.emplace_back(b, b->onClick.Add([this] {
            if (auto* panel = privateRoomsPanel.Get()) panel->Show();
        }));
    if (auto* list = _roomList.Get()) {
        // The list asks this view for its count and cells. listStarted_ keeps ReloadData and
        // ScrollToIndex from being called on a list that has not been initialized.
        list->Initialize(*this);
        listStarted_ = true;
    }
    // The filter and mode buttons need a pointer back to this view to report the player's choice.
    for (auto& ref : selectTrucoModeButton)
        if (auto* b = ref.Get()) b->joinRoomView = this;
    for (auto& ref : selectPlayersAmountButton)
        if (auto* b = ref.Get()) b->joinRoomView = this;
    for (auto& ref : buttonsMode)
        if (auto* b = ref.Get()) b->_JoinRoomView = this;
}

void JoinRoomView::OnDestroy() {
    // Takes the room-update listener off the matchmaker, which would otherwise keep calling into a
    // destroyed view.
    RefreshList();
    Unbind(tokens_);
    LobbyPanel::OnDestroy();
}

void JoinRoomView::CheckOpenPanel() {
    // titlePushed_ pairs one ShowPanel with one HidePanel: a repeated open does not push the title
    // twice, and a close without a pushed title does not pop one.
    if (!titlePushed_)
        if (auto* top = VNTools::Get<IMainTopView>()) {
            top->ShowPanel(std::string(T::kTitle), headerAlign, showCurrencies);
            titlePushed_ = true;
        }
    // Must come before the button checks and JoinRoomSetup, because all of them read it.
    _filterOff = false;
    if (auto* trophy = _TrophyRoadButton.Get())
        SetActive(trophy->BlockedImage, !GetUtilsBool(GameUtilsBool::TrophyRoadGames));
    CheckTrucoModeButtons();
    CheckTeamModeButtons();
    JoinRoomSetup();
}

void JoinRoomView::CheckClosePanel() {
    if (titlePushed_) {
        titlePushed_ = false;
        if (auto* top = VNTools::Get<IMainTopView>()) top->HidePanel(false);
    }
    _filterOff = true;
    RefreshList();
}

// With the filter off, no variant button is focused or clickable. Otherwise the focus follows the
// config, and without a config no button has it.
void JoinRoomView::CheckTrucoModeButtons() {
    auto* config = Config();
    for (auto& ref : selectTrucoModeButton)
        if (auto* b = ref.Get()) {
            b->SetFocus(!_filterOff && config && b->trucoMode == config->TrucoMode);
            b->SetInteractable(!_filterOff);
        }
}

void JoinRoomView::CheckTeamModeButtons() {
    auto* config = Config();
    for (auto& ref : selectPlayersAmountButton)
        if (auto* b = ref.Get()) {
            b->SetFocus(!_filterOff && config && b->teamMode == config->TeamMode);
            b->SetInteractable(!_filterOff);
        }
}

void JoinRoomView::CheckSelectedMode() {
    auto* config = Config();
    for (auto& ref : buttonsMode)
        if (auto* b = ref.Get()) SetActive(b->_FocusImage, config && b->gameMode == config->GameMode);
}

// The filters change the player's choice in memory only: the saved one is the create panel's.
void JoinRoomView::ChangeTrucoMode(TrucoMode mode) {
    // The config is written first because both following calls read it: one moves the focus, the
    // other rebuilds the list.
    if (auto* config = Config()) config->TrucoMode = mode;
    CheckTrucoModeButtons();
    JoinRoomSetup();
}

void JoinRoomView::ChangeTeamMode(TeamMode mode) {
    if (auto* config = Config()) config->TeamMode = mode;
    CheckTeamModeButtons();
    JoinRoomSetup();
}

void JoinRoomView::ChangeGameRounds(GameRounds rounds) {
    if (auto* config = Config()) config->GameRounds = rounds;
    JoinRoomSetup();
}

// Turns the config into arguments for Setup. Without a config it runs Setup again on the current
// filters.
void JoinRoomView::JoinRoomSetup() {
    auto* config = Config();
    if (!config) {
        Setup(filters.trucoMode, filters.gameMode, filters.teamMode, filters.bestOf);
        return;
    }
    // A local copy, so replacing the tutorial or an unset mode with TROFEU affects only what is
    // browsed and leaves the config as it was.
    auto mode = config->GameMode;
    // A tutorial has no rooms of its own to browse.
    if (mode == GameMode::TUTORIAL || mode == GameMode::NONE) mode = GameMode::TROFEU;
    // An unset variant is browsed as PAULISTA_SUJO. Rounds other than Three become 1.
    auto variant = config->TrucoMode == TrucoMode::NONE ? TrucoMode::PAULISTA_SUJO : config->TrucoMode;
    Setup(variant, mode, config->TeamMode, config->GameRounds == GameRounds::Three ? 3 : 1);
}

void JoinRoomView::Setup(TrucoMode trucoMode, GameMode gameMode, TeamMode teamMode, int games) {
    // The order matters: the old listener and rows go first, then the new filters reach list_, and
    // only then does ShowList feed it the cache. Without this call ShowList would return early,
    // because listenerOn_ would still be set.
    RefreshList();
    // Only 1 or 3 games are stored: 3 stays 3, while 2 or 0 becomes 1. The current _filterOff is
    // copied in, so a toggle takes effect through the next Setup.
    filters = {trucoMode, gameMode, teamMode, games == 3 ? 3 : 1, _filterOff};
    SetText(_headerText, HeaderModeGame(gameMode, trucoMode));
    list_.Setup(filters);
    ShowList();
    CheckSelectedMode();
    Refresh();
    // Other choices, another list: it starts from its first room.
    if (auto* list = _roomList.Get(); list && listStarted_) list->ScrollToIndex(0);
}

// Stops following the matchmaker and empties list_; it does not redraw. A second call returns at
// once, so a token is not removed twice.
void JoinRoomView::RefreshList() {
    if (!listenerOn_) return;
    listenerOn_ = false;
    if (_matchMaker) _matchMaker->OnUpdateRoomList.Remove(listToken_);
    list_.Clear();
}

// Fills list_ from the whole cache before subscribing, so rooms already known appear without
// waiting for an update. The guard prevents a second subscription, whose token would overwrite the
// first.
void JoinRoomView::ShowList() {
    if (listenerOn_ || !_matchMaker) return;
    std::vector<RoomInfo> rooms;
    for (const auto& [name, room] : _matchMaker->RoomCache) rooms.push_back(room);
    list_.UpdateRoomList(rooms);
    listToken_ =
        _matchMaker->OnUpdateRoomList.Add([this](const std::vector<RoomInfo>& r) { OnUpdateRoomList(r); });
    listenerOn_ = true;
}

// Updates list_ even when the panel is hidden, but leaves shown_ alone until a Refresh.
void JoinRoomView::OnUpdateRoomList(const std::vector<RoomInfo>& rooms) {
    list_.UpdateRoomList(rooms);
    if (shown()) Refresh();
}

void JoinRoomView::OnToogleChanged(bool on) {
    PlaySound(Sound::Button_click_in);
    _filterOff = on;
    SetText(_filterOffText, std::string(on ? "[x] " : "[ ] ") + std::string(T::kFilterOff));
    CheckTrucoModeButtons();
    CheckTeamModeButtons();
    // Uses the current filters, not the config, so a toggle changes nothing but _filterOff.
    Setup(filters.trucoMode, filters.gameMode, filters.teamMode, filters.bestOf);
}

void JoinRoomView::Refresh() {
    ShowNotice();
    SetText(_filterOffText, std::string(_filterOff ? "[x] " : "[ ] ") + std::string(T::kFilterOff));
    SetText(_modeText, ModeTitle(filters.trucoMode));
    SetText(_onlineText,
            OnlineText(_matchMaker ? OnlineCount(_matchMaker->RoomCache, filters.trucoMode) : 0));
    // shown_ must be complete before ReloadData, since GetItemCount and SetCell read it. It holds
    // copies, so later changes to list_ do not alter what a row's index refers to until the next
    // Refresh.
    shown_.clear();
    for (const auto* room : list_.Rows()) shown_.push_back(*room);
    if (auto* empty = _emptyText.Get()) empty->gameObject().SetActive(shown_.empty());
    if (auto* list = _roomList.Get(); list && listStarted_) list->ReloadData();
}

void JoinRoomView::SetCell(platform::ui::ICell& cell, int index) {
    auto* row = dynamic_cast<RoomListItem*>(&cell);
    if (!row || index < 0 || index >= static_cast<int>(shown_.size())) return;
    // Cells are recycled, so the handler is set on every bind. It takes the index from the row
    // when clicked, and JoinRow checks that index again.
    row->_onJoinClick = [this](int item) { JoinRow(static_cast<std::size_t>(item)); };
    row->Setup(shown_[static_cast<std::size_t>(index)], index);
}

std::vector<RoomListItem*> JoinRoomView::VisibleRows() const {
    std::vector<RoomListItem*> out;
    if (auto* list = _roomList.Get())
        for (const auto& [index, object] : list->visibleCells())
            if (auto* row = object ? object->GetComponent<RoomListItem>() : nullptr) out.push_back(row);
    // Sorted by row index, so callers get the rows from first to last whatever order the scroll
    // view keeps its cells in.
    std::sort(out.begin(), out.end(),
              [](const RoomListItem* a, const RoomListItem* b) { return a->index < b->index; });
    return out;
}

void JoinRoomView::JoinRow(std::size_t index) {
    if (auto refusal = BanCheck::OnlineRefusal()) {
        Toast(*refusal);
        return;
    }
    // The row's room as the player saw it.
    if (index >= shown_.size()) return;
    // A copy, because a Refresh during the join would rebuild shown_ and leave a reference
    // dangling.
    const RoomInfo room = shown_[index];
    const auto betType = TrucoRoom::GetBetType(room.customProperties);
    // The stake is checked locally before a request is sent: a room asking 300 beans with a
    // balance of 299 ends here with kNoBeans.
    if (auto refusal =
            StakeRefusal(betType, TrucoRoom::GetBetValue(room.customProperties), Balance(betType))) {
        Toast(*refusal);
        return;
    }
    LogRoomValue(RoomLogValues::player_joined);
    LeaveWorldMapLevel();
    JoinRoom(room);
}

void JoinRoomView::JoinRoom(const RoomInfo& room) {
    if (!_matchMaker) return;
    // Copied into the error handler, which may run after the room reference has ended.
    const std::string name = room.name;
    const bool sent = _matchMaker->JoinRoom(
        name, [] { Log::Info("Joined Room"); },
        [this, name](std::int16_t code, const std::string& message) { OnJoinRoomError(code, message, name); },
        this);
    // A false result means the request did not go out, so the player is told here.
    if (!sent) Toast(T::kJoinRoomError);
}

// A full room leads to the quick match when its controller exists; without one it falls through to
// the toast. A room that no longer exists is also dropped from the matchmaker, so the browser
// stops offering it.
void JoinRoomView::OnJoinRoomError(std::int16_t code, const std::string& message, const std::string& room) {
    using platform::rooms::ErrorCode;
    if (code == static_cast<std::int16_t>(ErrorCode::RoomFull)) {
        // A full room: the quick match's automatic room instead.
        if (auto* quick = VNTools::Get<IPlayerRoomController>()) {
            quick->PlayButton();
            return;
        }
    }
    if (code == static_cast<std::int16_t>(ErrorCode::RoomDoesNotExist) && _matchMaker)
        _matchMaker->RemoveInvalidRoom(code, room);
    Log::Info("{}:{}", code, message);
    Toast(T::kJoinRoomError);
}

// --- the private-room panel ---

void PrivateRoomsPanel::Awake() {
    LobbyPanel::Awake();
    if (auto* f = _nameInput.Get()) f->setCharacterLimit(kFieldLimit);
    if (auto* f = _passInput.Get()) {
        f->setCharacterLimit(kFieldLimit);
        f->contentType = platform::ui::InputField::ContentType::Password;
    }
    if (auto* b = _joinButton.Get()) join_ = b->onClick.Add([this] { TryJoinRoom(); });
}

void PrivateRoomsPanel::OnDestroy() {
    if (auto* b = _joinButton.Get()) b->onClick.Remove(join_);
    LobbyPanel::OnDestroy();
}

// Fills in only the name, without firing the field's change event. The password field is used as
// it stands, and the checks are those of a typed attempt.
void PrivateRoomsPanel::JoinFriendRoom(const std::string& name) {
    if (auto* f = _nameInput.Get()) f->SetTextWithoutNotify(name);
    TryJoinRoom();
}

// Checks run from cheapest to last: ban, connection, a matching room in the cache, the stake, and
// then the server. When disconnected it redraws the panel, which shows the notice, instead of
// toasting.
void PrivateRoomsPanel::TryJoinRoom() {
    if (auto refusal = BanCheck::OnlineRefusal()) {
        Toast(*refusal);
        return;
    }
    if (!_matchMaker || !Connected()) {
        Refresh();
        return;
    }
    // A missing input field counts as empty text.
    const std::string name = _nameInput.Get() ? _nameInput->text() : std::string();
    const std::string password = _passInput.Get() ? _passInput->text() : std::string();
    const auto* room = FindPrivateRoom(_matchMaker->RoomCache, name, password);
    if (!room) {
        Toast(T::kPrivateNotFound);
        return;
    }
    const auto betType = TrucoRoom::GetBetType(room->customProperties);
    if (auto refusal =
            StakeRefusal(betType, TrucoRoom::GetBetValue(room->customProperties), Balance(betType))) {
        Toast(*refusal);
        return;
    }
    // Success needs no handler here. A refusal by the server, such as a wrong password, comes back
    // later as a code that PrivateJoinErrorText turns into the toast.
    const bool sent = _matchMaker->JoinRoom(
        room->name, {}, [this](std::int16_t code, const std::string&) { Toast(PrivateJoinErrorText(code)); },
        this, password);
    if (!sent) Toast(T::kPrivateJoinError);
}
