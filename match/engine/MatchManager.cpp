/*
 * Runs a match of one or three games on top of GameManager and announces its stages to the
 * clients. GameManager's OnComplete leads to GameComplete, where the master alone fills the next
 * slot of Winners, sends it and, once a side has enough games, starts the closing routine. The
 * announcements travel as RPCs to all, and the handlers turn them into local events after checking
 * the sender. Init has to come before StartMatch, since it sizes the result lists and sets the
 * number of wins needed.
 */
#include "match/engine/MatchManager.h"

#include "match/engine/GameManager.h"
#include "match/engine/IMatchTable.h"
#include "match/engine/MatchAuthority.h"
#include "match/engine/PlayerManager.h"
#include "match/net/NetRoom.h"
#include "match/rules/GameTeamExtensions.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/World.h"
#include "platform/rooms/Value.h"

namespace Varnel::Games {

using platform::engine::Log;
using platform::engine::Routine;
using platform::engine::WaitForSeconds;
using Varnel::BaseNetworking::NetRoom;
using Varnel::BaseNetworking::RpcTarget;

void MatchManager::Awake() {
    RegisterJsonProp("Winners", Winners);
    // These names must match the strings passed to RPC below letter for letter, the spelling of
    // Befor included.
    RegisterRpc("RPC_BeforGameStartEvent", &MatchManager::RPC_BeforGameStartEvent);
    RegisterRpc("RPC_GameEndEvent", &MatchManager::RPC_GameEndEvent);
    RegisterRpc("RPC_PreFinishGameEvent", &MatchManager::RPC_PreFinishGameEvent);
    RegisterRpc("RPC_MatchCompleteEvent", &MatchManager::RPC_MatchCompleteEvent);
    RegisterRpc("RPC_RecoverMatchEvent", &MatchManager::RPC_RecoverMatchEvent);
    if (auto* game = GetGameManager()) game->OnComplete.Add(this, &MatchManager::GameComplete);
}

GameManager* MatchManager::GetGameManager() {
    if (!_gameManager) _gameManager = GetComponent<GameManager>();
    return _gameManager;
}

// A missing property, one not stored as int16 or a number outside the enum reads as WAITING.
PlayerLobbyStatus MatchManager::RoomStatus() {
    auto& props = NetRoom::RoomProperties();
    auto it = props.find("GameRunning");
    if (it == props.end()) return PlayerLobbyStatus::WAITING;
    if (auto* v = it->second.get<std::int16_t>())
        return platform::engine::EnumFromInt<PlayerLobbyStatus>(*v).value_or(PlayerLobbyStatus::WAITING);
    return PlayerLobbyStatus::WAITING;
}

void MatchManager::Init(TrucoMode mode, bool bestOfThree) {
    // Two wins decide a best of three, so the third slot may stay at -1, which marks a game not
    // yet recorded.
    _winVictoryCount = bestOfThree ? 2 : 1;
    size_t games = bestOfThree ? 3 : 1;
    Winners.assign(games, -1);
    teamPoints1.assign(games, 0);
    teamPoints2.assign(games, 0);
    if (!_playerManager) _playerManager = world().FindObjectOfType<PlayerManager>();
    if (auto* game = GetGameManager())
        game->Init(_playerManager ? _playerManager->Players() : std::vector<NetTrucoPlayer*>{}, mode);
}

void MatchManager::StartMatch() {
    StartRoutine(NewGameRoutine(_startGameTimer));
}

Routine MatchManager::NewGameRoutine(float wait) {
    // The event goes out first, so listeners have the wait to prepare in before the game starts.
    RPC("RPC_BeforGameStartEvent", RpcTarget::All);
    co_await WaitForSeconds{wait};
    StartGame();
}

void MatchManager::StartGame() {
    if (auto* game = GetGameManager()) game->StartGame();
}

// Winners is a synced property, so its length is not taken for granted. It is held to one to three
// entries and both points lists follow it, so that one index fits all three in GameComplete.
void MatchManager::NormaliseWinners() {
    if (Winners.empty()) Winners.assign(1, -1);
    if (Winners.size() > 3) Winners.resize(3);
    teamPoints1.resize(Winners.size(), 0);
    teamPoints2.resize(Winners.size(), 0);
}

bool MatchManager::HasRecorded(GameTeam winner) const {
    for (auto w : Winners)
        if (w == static_cast<std::int32_t>(winner)) return true;
    return false;
}

void MatchManager::GameComplete(GameTeam winner) {
    if (!NetRoom::IsMasterClient()) return;
    NormaliseWinners();
    size_t i = 0;
    while (i < Winners.size() && Winners[i] != -1) ++i;
    if (i == Winners.size()) {
        Log::Warning("a game ended after every game of the match was recorded: nothing changes");
        return;
    }
    auto* game = GetGameManager();
    // Recorded before the event, so a local listener that reads Winners finds this game in it. In
    // a best of three, {0, -1, -1} and a win for TEAM_2 give {0, 1, -1}.
    Winners[i] = static_cast<std::int32_t>(winner);
    teamPoints1[i] = game ? game->TeamPoints(GameTeam::TEAM_1) : 0;
    teamPoints2[i] = game ? game->TeamPoints(GameTeam::TEAM_2) : 0;
    SendProps({"Winners"});
    RPC("RPC_GameEndEvent", RpcTarget::All, winner);
    if (CalculatePoints(winner) >= _winVictoryCount) StartRoutine(PreFinishRoutine(winner));
}

void MatchManager::ResumePreFinish(GameTeam winner) {
    // Stops a closing routine that is still waiting, which would otherwise send its events as
    // well; the waits start again from zero.
    StopAllRoutines();
    StartRoutine(PreFinishRoutine(winner));
}

Routine MatchManager::PreFinishRoutine(GameTeam winner) {
    auto* table = _playerManager ? _playerManager->Table() : nullptr;
    bool tutorial = table && table->kindOfTutorial() != KindOfTutorial::none;
    // Normally the pre-finish event comes after 3 seconds and the completion 6 seconds later, 9 in
    // all; a tutorial adds no wait. Without a table the normal times apply.
    float wait = tutorial ? 0.0f : 3.0f;
    co_await WaitForSeconds{wait};
    RPC("RPC_PreFinishGameEvent", RpcTarget::All, winner);
    co_await WaitForSeconds{2 * wait};
    RPC("RPC_MatchCompleteEvent", RpcTarget::All, winner);
}

// Call it on the current master, since clients drop the event from anyone else. The properties are
// read back before NormaliseWinners because they may replace Winners, and the game's own are read
// before it resumes.
void MatchManager::Recover() {
    RPC("RPC_RecoverMatchEvent", RpcTarget::All);
    RecoverNetworkProps();
    NormaliseWinners();
    auto* game = GetGameManager();
    if (!game) return;
    game->RecoverNetworkProps();
    // Below PLAYING there is no game to resume, so one starts at once, without the start event and
    // its wait.
    if (RoomStatus() < PlayerLobbyStatus::PLAYING)
        StartGame();
    else
        game->Recover();
}

void MatchManager::PlayerJoined(int actor) {
    if (RoomStatus() > PlayerLobbyStatus::COUTNDOWN)
        if (auto* game = GetGameManager()) game->PlayerJoined(actor);
}

// Has to come first in a handler: it uses the parameter named info and returns from the handler
// itself.
#define VN_FROM_MASTER(name)                                                            \
    if (!MatchAuthority::IsFromMaster(info)) {                                          \
        Log::Warning("{} dropped: actor {} is not the master", name, info.SenderActor); \
        return;                                                                         \
    }

void MatchManager::RPC_BeforGameStartEvent(NetMessageInfo info) {
    VN_FROM_MASTER("RPC_BeforGameStartEvent");
    BeforeStartGame.Invoke();
}

void MatchManager::RPC_GameEndEvent(GameTeam team, NetMessageInfo info) {
    VN_FROM_MASTER("RPC_GameEndEvent");
    auto other = team == GameTeam::TEAM_1 ? GameTeam::TEAM_2 : GameTeam::TEAM_1;
    // Both Exp events go out before OnGameComplete; a win for TEAM_2 raises WinGame for TEAM_2 and
    // LostGame for TEAM_1.
    OnWinGameExp.Invoke(ExpStatus::WinGame, team, 0);
    OnLostGameExp.Invoke(ExpStatus::LostGame, other, 0);
    OnGameComplete.Invoke(team);
}

void MatchManager::RPC_PreFinishGameEvent(GameTeam winner, NetMessageInfo info) {
    VN_FROM_MASTER("RPC_PreFinishGameEvent");
    OnPreFinishGame.Invoke(winner);
}

void MatchManager::RPC_MatchCompleteEvent(GameTeam winner, NetMessageInfo info) {
    VN_FROM_MASTER("RPC_MatchCompleteEvent");
    OnMatchComplete.Invoke(winner);
}

void MatchManager::RPC_RecoverMatchEvent(NetMessageInfo info) {
    VN_FROM_MASTER("RPC_RecoverMatchEvent");
    OnRecoverMatch.Invoke();
}

#undef VN_FROM_MASTER

}  // namespace Varnel::Games
