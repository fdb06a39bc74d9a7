/*
 * Carries a client from entering the room to the start of the match. The master's button, or Start
 * in an automatic room, asks the room manager for a search; PreSearchStartRoutine then waits for
 * players, seats bots and calls StartCountDown, while a room filled by real players goes there
 * straight from ChangePlayerData. Offline, StartCountDown first fills the seats through
 * AddOfflineBots. The room manager's events bring control back to OnCountDownStared and
 * OnStartGame, whose routines count down, play the start animation and hide the view.
 * playerLobbyStatus is this client's own phase, kept apart from the status in the room properties,
 * which only the master writes.
 */
#include "table/waiting/StartingGameView.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "framework/hub/IPlayerRecords.h"
#include "framework/hub/RemoteConfigEnum.h"
#include "framework/hub/VNTools.h"
#include "framework/panels/VNBackButton.h"
#include "framework/sceneflow/TrucoScene.h"
#include "framework/sceneflow/VNScenes.h"
#include "framework/services/VNAnalytics.h"
#include "framework/sound/VNSound.h"
#include "match/engine/GameRoomManager.h"
#include "match/engine/MatchRandom.h"
#include "match/engine/PlayerManager.h"
#include "match/net/NetRoom.h"
#include "match/net/TrucoRoom.h"
#include "platform/anim/Animator.h"
#include "platform/engine/Format.h"
#include "platform/engine/Log.h"
#include "platform/rooms/Client.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "table/seats/NickText.h"
#include "table/waiting/PlayerSlotItem.h"
#include "table/waiting/PlayersSlotManager.h"

namespace Varnel::Games {

using platform::engine::Log;
using platform::engine::NextFrame;
using platform::engine::WaitForSeconds;
using Varnel::BaseNetworking::NetRoom;

namespace {

void Play(Sound sound) {
    if (auto* s = VNTools::Sound()) s->Play(sound);
}

const platform::rooms::Table& Props() {
    return NetRoom::RoomProperties();
}

}  // namespace

// Has to run before Awake, which subscribes to the remaining room events through the reference
// stored here.
void StartingGameView::Constructor(GameRoomManager& room) {
    _gameRoomManager = platform::engine::Ref<GameRoomManager>(&room);
    startToken_ = room.OnStartGame.Add([this] { OnStartGame(); });
    countDownToken_ = room.OnCountDownGameStarted.Add([this] { OnCountDownStared(); });
    searchToken_ = room.OnPreGameSearch.Add([this] { OnPreSearchStart(); });
}

void StartingGameView::Awake() {
    Init();
    playerLobbyStatus = PlayerLobbyStatus::WAITING;
    // PreSearchStartRoutine replaces this value with its own before counting. The 3 below stays
    // unless ChangePlayerData raises it to 5 for a room full of real players.
    preStartSearchCoolDown = 15;
    startGameCountDown = 3;
    if (auto* b = _forceStartButton.Get()) forceToken_ = b->onClick.Add([this] { StartGameButton(); });
    if (auto* b = _leaveButton.Get()) leaveToken_ = b->onClick.Add([this] { LeaveButton(); });
    if (auto* room = _gameRoomManager.Get()) {
        seatToken_ = room->OnChangePlayerData.Add([this](const SeatTable& t) { ChangePlayerData(t); });
        slotFailedToken_ = room->OnGetSlotFailed.Add([this] { OnGetSlotFailed(); });
        masterToken_ = room->OnMasterLeft.Add([this] { OnMasterChanged(); });
    }
    if (auto* slots = _slots.Get())
        slotToken_ = slots->OnClickSlot.Add([this](PlayerSlotItem& item) { OnClickSlot(item); });
    const auto mode = TrucoRoom::GetGameMode(Props());
    // Online this hides both buttons, and they stay hidden until Start gets as far as
    // CheckPlayButtons.
    SetButtons(mode != GameMode::TUTORIAL && mode != GameMode::BOSS && NetRoom::IsOffline());
    if (auto* t = _RoomIDText.Get()) t->setText(RoomIdText());
    SetStatus("");
    if (auto* t = _TrucoModeText.Get()) t->setText(TrucoModeName(TrucoRoom::GetTrucoMode(Props())));
    Show();
}

void StartingGameView::Start() {
    Play(Sound::Game_lobby_beggin);
    // The > comparisons on PlayerLobbyStatus depend on the order of its enumerators. A room
    // already past the countdown is joined directly, with no search, bots or countdown here.
    if (TrucoRoom::GetGameStatus(Props()) > PlayerLobbyStatus::COUTNDOWN) {
        if (auto* room = _gameRoomManager.Get()) room->JoinRunningGame();
        Hide(false);
        return;
    }
    // Seats taken before the view was there.
    if (auto* room = _gameRoomManager.Get(); room && !room->PlayerData().empty())
        ChangePlayerData(room->PlayerData());
    const auto mode = TrucoRoom::GetGameMode(Props());
    if (mode == GameMode::TUTORIAL || (mode == GameMode::BOSS && NetRoom::IsOffline())) {
        StartCountDown();
        SetStatus(mode == GameMode::BOSS ? TextBoss : TextTutorial);
        return;
    }
    // Going through the button's handler keeps its guards: a client that is not the master does
    // nothing here and waits for the search event.
    if (TrucoRoom::GetAutomaticRoom(Props())) {
        StartGameButton();
        return;
    }
    CheckPlayButtons();
}

void StartingGameView::OnDestroy() {
    // The handlers capture this, so an event raised after destruction would call into a dead view
    // unless its token is removed. The references are tested because their targets may already be
    // gone.
    if (auto* room = _gameRoomManager.Get()) {
        room->OnStartGame.Remove(startToken_);
        room->OnCountDownGameStarted.Remove(countDownToken_);
        room->OnPreGameSearch.Remove(searchToken_);
        room->OnChangePlayerData.Remove(seatToken_);
        room->OnGetSlotFailed.Remove(slotFailedToken_);
        room->OnMasterLeft.Remove(masterToken_);
    }
    if (auto* slots = _slots.Get()) slots->OnClickSlot.Remove(slotToken_);
    if (auto* b = _forceStartButton.Get()) b->onClick.Remove(forceToken_);
    if (auto* b = _leaveButton.Get()) b->onClick.Remove(leaveToken_);
    // A view destroyed while still shown would otherwise leave the back button blocked by
    // CheckOpenPanel.
    if (auto* back = VNTools::BackButton(); back && shown()) back->BlockReturn(false);
    BaseView::OnDestroy();
}

void StartingGameView::CheckOpenPanel() {
    if (auto* back = VNTools::BackButton()) back->BlockReturn(true);
}

void StartingGameView::CheckClosePanel() {
    if (auto* back = VNTools::BackButton()) back->BlockReturn(false);
}

void StartingGameView::SetStatus(const std::string& text) {
    if (auto* t = _TimerText.Get()) t->setText(text);
}

std::int32_t StartingGameView::PlayerCount() const {
    // Counts the real players in the room; seated bots are not among them.
    return static_cast<std::int32_t>(NetRoom::PlayerActors().size());
}

std::string StartingGameView::RoomIdText() {
    auto* room = world().Service<platform::rooms::Client>().currentRoom();
    if (!room || !room->isPrivate()) return "";
    // The name comes from the server, as typed by whoever made the room.
    return platform::engine::Format(TextRoomId, NickText::Shown(room->name()));
}

std::int32_t StartingGameView::MaxPlayers() const {
    return NetRoom::MaxPlayers();
}

bool StartingGameView::RoomFull() const {
    // Bots are counted by totalFakesCreated, which only the client that asked for them increases.
    // With two players and two bots in a room of four, the master gets 2 + 2 >= 4, while the other
    // client still sees 0 + 2 and keeps searching until the countdown event.
    return totalFakesCreated + PlayerCount() >= MaxPlayers();
}

void StartingGameView::WriteGameStatus(PlayerLobbyStatus status) {
    // The search routine runs on every client, so this test lets it call here unconditionally
    // without several clients writing the same property.
    if (!NetRoom::IsMasterClient()) return;
    if (auto* room = world().Service<platform::rooms::Client>().currentRoom())
        TrucoRoom::SetGameStatus(*room, status);
}

void StartingGameView::LogRoom(RoomLogValues value) {
    if (logGameValues)
        logGameValues(value);
    else if (auto* a = VNTools::Analytics())
        a->LogGameValues(value);
}

void StartingGameView::SetButtons(bool active) {
    if (auto* b = _leaveButton.Get()) b->gameObject().SetActive(active);
    // Visibility depends on who is master at the time of the call, so it must be worked out again
    // when the master changes; OnMasterChanged does that.
    if (auto* b = _forceStartButton.Get()) b->gameObject().SetActive(active && NetRoom::IsMasterClient());
}

void StartingGameView::CheckPlayButtons() {
    const bool hidden = TrucoRoom::GetAutomaticRoom(Props()) ||
                        playerLobbyStatus > PlayerLobbyStatus::WAITING ||
                        TrucoRoom::GetGameMode(Props()) == GameMode::BOSS || NetRoom::IsOffline();
    SetButtons(!hidden);
}

void StartingGameView::StartGameButton() {
    // ChangePlayerData shares this flag: once a full room has begun its countdown a press is
    // ignored, and once a press has begun the search, filling the room does not start a second
    // countdown from there.
    if (!NetRoom::IsMasterClient() || forcedPreStartOnce) return;
    Play(Sound::Button_click_in);
    forcedPreStartOnce = true;
    if (auto* room = _gameRoomManager.Get()) room->StartPreGameSearch();
}

void StartingGameView::LeaveButton() {
    // A second press during the scene change would leave the room and load the menu twice.
    if (leaving_) return;
    leaving_ = true;
    Play(Sound::Button_click_out);
    // Read before leaving, while the room's player list still includes this client: a count of 1
    // means nobody real stays behind.
    if (PlayerCount() < 2) LogRoom(RoomLogValues::room_closed);
    if (auto* records = VNTools::Get<IPlayerRecords>()) records->SetOnLobby();
    if (leaveRoom) {
        leaveRoom();
    } else if (auto& client = world().Service<platform::rooms::Client>(); client.inRoom()) {
        client.LeaveRoom();
    }
    if (loadMenu) {
        loadMenu();
    } else if (auto* scenes = VNTools::Scene()) {
        scenes->Load(TrucoScene::MENU, LoadingType::trucoLoading, RemoteConfigEnum::Banner_Menu);
    } else {
        Log::Error("leaving the waiting room: no scene loader to go back to the menu");
    }
}

// Puts the search display on the active seats that nobody holds; occupied and inactive ones are
// left alone.
void StartingGameView::StartFakeLoadings() {
    if (auto* slots = _slots.Get())
        for (auto& ref : slots->_playerSlots)
            if (auto* item = ref.Get(); item && item->gameObject().activeSelf() && !item->Data)
                item->StartSearch();
}

void StartingGameView::OnPreSearchStart() {
    StartFakeLoadings();
    WriteGameStatus(PlayerLobbyStatus::SEARCHING);
    playerLobbyStatus = PlayerLobbyStatus::SEARCHING;
    SetButtons(false);
    canChangeSlot = false;
    // Has to follow the status change above: ChangePlayerData works out canChangeSlot again from
    // playerLobbyStatus, and with WAITING still set it would reopen the seats of a manual room.
    if (auto* room = _gameRoomManager.Get()) ChangePlayerData(room->PlayerData());
    // Two running searches would both decrement preStartSearchCoolDown and halve the waiting time.
    StopRoutine(searchRoutine_);
    searchRoutine_ = StartRoutine(PreSearchStartRoutine());
}

platform::engine::Routine StartingGameView::PreSearchStartRoutine() {
    // Online the count goes 12, 11 and so on, and reaches 6 after seven seconds, so real players
    // get that long before the first bot try; tries then follow at 6 down to 0, seven at most.
    // Offline the first tick gives 3, so a bot is tried after one second.
    preStartSearchCoolDown = NetRoom::IsOffline() ? 4 : 13;
    for (;;) {
        Play(Sound::Game_timer_ticks);
        SetStatus(SearchingPlayers);
        co_await WaitForSeconds{1};
        --preStartSearchCoolDown;
        if (NetRoom::IsMasterClient() && preStartSearchCoolDown <= 6) AddFakeBot();
        // Tested after the bot try, so the bot that takes the last seat ends the search in the
        // same tick.
        if (preStartSearchCoolDown <= 0 || RoomFull()) break;
    }
    WriteGameStatus(PlayerLobbyStatus::COUTNDOWN);
    SetStatus(TextAllFound);
    co_await WaitForSeconds{1};
    // Done: the countdown event this may raise at once has nothing left to stop.
    searchRoutine_ = {};
    if (NetRoom::IsMasterClient()) StartCountDown();
}

void StartingGameView::AddFakeBot() {
    if (!NetRoom::IsMasterClient() || RoomFull()) return;
    auto& random = world().Service<MatchRandom>().Cosmetic;
    // The upper bound is excluded, so 7, 8 and 9 skip the try: online about three tries in ten
    // seat nobody, which makes the bots arrive unevenly. Offline never skips.
    if (!NetRoom::IsOffline() && random.Range(0, 10) >= 7) return;
    std::int32_t botId = -1;
    // Ids run from 110 to 190 in steps of 10. Ten draws bound the loop when all nine are used, but
    // can also miss a free one: with only 190 left, each draw has a one in nine chance. The try
    // then ends with botId at -1 and seats nobody.
    for (int draw = 0; draw < 10; ++draw) {
        const std::int32_t id = 10 * random.Range(11, 20);
        if (_players &&
            std::find(_players->usedBots.begin(), _players->usedBots.end(), id) != _players->usedBots.end())
            continue;
        botId = id;
        break;
    }
    if (botId < 0) return;
    if (_players) _players->usedBots.push_back(botId);
    auto* slots = _slots.Get();
    if (!slots) return;
    for (auto& ref : slots->_playerSlots) {
        auto* item = ref.Get();
        if (!item || !item->gameObject().activeSelf() || item->Data) continue;
        // Counted when the seat is requested, not when the seat table shows the bot, so RoomFull
        // takes it into account at once.
        ++totalFakesCreated;
        if (auto* room = _gameRoomManager.Get()) room->TryGetFakeSlot(item->Team, item->SeatIndex, botId);
        return;
    }
}

void StartingGameView::StartCountDown() {
    // Online the countdown starts with whatever seats are taken; only the offline path waits for
    // bots to fill them.
    if (NetRoom::IsOffline()) {
        StartRoutine(AddOfflineBots());
    } else if (auto* room = _gameRoomManager.Get()) {
        room->StartCountDownGame();
    }
}

platform::engine::Routine StartingGameView::AddOfflineBots() {
    int checks = 0;
    AddFakeBot();
    // With one player in a room of four, bots are requested at 0, 0.5 and 1 second, and the check
    // at 1.5 finds the room full. If it never fills, the 31st check ends the wait after 15.5
    // seconds and the countdown starts anyway.
    for (;;) {
        co_await WaitForSeconds{0.5f};
        ++checks;
        if (RoomFull() || checks >= 31) break;
        AddFakeBot();
    }
    if (auto* room = _gameRoomManager.Get()) room->StartCountDownGame();
}

void StartingGameView::OnCountDownStared() {
    // A client whose search is still running (its clock behind the master's, or the master's seats
    // filled first) stops it, so its ticks and notices do not run over the countdown.
    StopRoutine(searchRoutine_);
    playerLobbyStatus = PlayerLobbyStatus::COUTNDOWN;
    SetButtons(false);
    Play(Sound::Game_lobby_all_found);
    createBots = true;
    canChangeSlot = false;
    // The phase and createBots must be set before this call, since ChangePlayerData reads both
    // when it refreshes the seats.
    if (auto* room = _gameRoomManager.Get()) ChangePlayerData(room->PlayerData());
    StartRoutine(CountDown());
}

std::string StartingGameView::CountDownText(std::int32_t seconds) {
    return platform::engine::Format(TextStarGame, " <#FF8000>" + std::to_string(seconds) + "</color> ");
}

platform::engine::Routine StartingGameView::CountDown() {
    // A run without a screen shows the waiting room only in its log.
    Log::Info("waiting room: counting down from {}", startGameCountDown);
    SetStatus("");
    co_await WaitForSeconds{1};
    // From 3 the whole routine takes 1 + 3 + 0.2 = 4.2 seconds, from 5 it takes 6.2. Each client
    // runs it on its own clock.
    while (startGameCountDown > 0) {
        Play(Sound::Game_timer_ticks);
        SetStatus(CountDownText(startGameCountDown));
        co_await WaitForSeconds{1};
        --startGameCountDown;
    }
    co_await WaitForSeconds{0.2f};
    SetStatus("");
    // Being master is tested after the waits, so a client that took over during the countdown can
    // still start the match.
    if (NetRoom::IsMasterClient() && !forcedStartOnce) {
        forcedStartOnce = true;
        Log::Info("starting the match with {} players", PlayerCount());
        if (auto* room = _gameRoomManager.Get()) room->ForceStart();
    }
}

void StartingGameView::OnStartGame() {
    Play(Sound::Game_start);
    if (auto* s = VNTools::Sound()) s->PlayMusic(Music::Game_01);
    StartRoutine(CallStartGame());
}

platform::engine::Routine StartingGameView::CallStartGame() {
    auto* animator = animStart.Get();
    if (animator) animator->SetTrigger(kStartTrigger);
    // The animation's last state ends the view; it never keeps the table covered past the limit.
    float waited = 0;
    for (;;) {
        // Looked up again on each pass because the animator can be destroyed while the routine is
        // suspended. Without one, the loop runs until the time limit.
        animator = animStart.Get();
        if (animator && animator->currentStateName() == kStartFinishState) break;
        if (waited >= kStartAnimationLimit) {
            Log::Warning("waiting room: the start animation did not finish, hiding it");
            break;
        }
        co_await NextFrame{};
        waited += world().clock().deltaTime();
    }
    playerLobbyStatus = PlayerLobbyStatus::PLAYING;
    Hide(false);
    // Only real players count: a one-against-one match with a bot compares 1 with 2 and is logged
    // as empty_room. The master alone logs, so a match gives one entry.
    if (NetRoom::IsMasterClient())
        LogRoom(PlayerCount() == MaxPlayers() ? RoomLogValues::full_room : RoomLogValues::empty_room);
}

void StartingGameView::ChangePlayerData(const SeatTable& players) {
    const auto& props = Props();
    const auto mode = TrucoRoom::GetGameMode(props);
    canChangeSlot = true;
    // Outside a boss room, seats can be changed only in a manual room that is still waiting.
    if (TrucoRoom::GetAutomaticRoom(props) || playerLobbyStatus > PlayerLobbyStatus::WAITING)
        canChangeSlot = mode == GameMode::BOSS;
    // The first argument comes from the room's shared status rather than playerLobbyStatus, so it
    // follows what the master last wrote.
    if (auto* slots = _slots.Get())
        slots->UpdateData(TrucoRoom::GetGameStatus(props) > PlayerLobbyStatus::COUTNDOWN, players,
                          TrucoRoom::GetTeamSize(props), createBots, canChangeSlot, false,
                          mode == GameMode::BOSS ? kBossId : 0);
    // The local player may have no seat in the table yet; the seat group and the backdrop then
    // keep their state.
    if (auto it = players.find(NetRoom::LocalActor()); it != players.end()) {
        if (auto* group = _slotsGroup.Get()) {
            const bool clickable = it->second.Status == PlayerLobbyStatus::WAITING && canChangeSlot;
            group->interactable = clickable;
            group->blocksRaycasts = clickable;
        }
        ChangeBGColors(it->second.Team);
    }
    if (PlayerCount() == MaxPlayers() && !forcedPreStartOnce) {
        // Set before StartCountDown because the countdown event calls this method again, and with
        // the flag still clear a full room would start another countdown.
        forcedPreStartOnce = true;
        if (auto* b = _leaveButton.Get()) b->gameObject().SetActive(false);
        // Set outside the master test, since each client counts down from its own field.
        startGameCountDown = 5;
        if (NetRoom::IsMasterClient()) StartCountDown();
    }
}

void StartingGameView::ChangeBGColors(GameTeam team) {
    // The local player's team takes the left half, so this swaps both halves and their effects
    // together. A value other than TEAM_1 gives red on the left.
    const bool blueLeft = team == GameTeam::TEAM_1;
    if (auto* i = _leftBackground.Get()) i->sprite = blueLeft ? blueImageSprite : redImageSprite;
    if (auto* i = _rightBackground.Get()) i->sprite = blueLeft ? redImageSprite : blueImageSprite;
    for (auto& ref : _leftBackgroundEffects)
        if (auto* i = ref.Get()) i->color = blueLeft ? blueColor : redColor;
    for (auto& ref : _rightBackgroundEffects)
        if (auto* i = ref.Get()) i->color = blueLeft ? redColor : blueColor;
}

void StartingGameView::OnClickSlot(PlayerSlotItem& slot) {
    if (slot.Data) {
        Log::Info("slot tem gente");
        return;
    }
    // Only a request: the widgets change when the room manager reports the new seats through
    // OnChangePlayerData.
    if (auto* room = _gameRoomManager.Get()) room->TryGetSlot(slot.Team, slot.SeatIndex);
}

void StartingGameView::OnMasterChanged() {
    CheckPlayButtons();
}

std::string StartingGameView::TrucoModeName(TrucoMode mode) {
    std::string name;
    switch (mode) {
        case TrucoMode::PAULISTA_SUJO:
            name = "Paulista Sujo";
            break;
        case TrucoMode::PAULISTA_LIMPO:
            name = "Paulista Limpo";
            break;
        case TrucoMode::MINEIRO:
            name = "Mineiro";
            break;
        default:
            name = "No Name";
            break;
    }
    // The parameter is unsigned char because std::toupper is undefined for negative values other
    // than EOF. It converts byte by byte, which suits plain ASCII names like these.
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::toupper(c); });
    return name;
}

}  // namespace Varnel::Games
