/*
 * Plays the hands of one game on the master: it scores each finished hand, starts the next after a
 * pause and closes the game at 12 points. Control circles from StartTurn through the turn manager
 * back to TurnFinished, until a team reaches the limit and FinishGameRoutine announces the winner.
 * Score, hand count, running flag and first leader are room properties, from which Recover
 * continues after a change of master. The RPC handlers accept only the master's messages and pass
 * them on as events. Init has to come before StartGame, since it supplies the players and the
 * mode.
 */
#include "match/engine/GameManager.h"

#include "match/engine/HandRules.h"
#include "match/engine/MatchAuthority.h"
#include "match/engine/MatchManager.h"
#include "match/engine/MatchRandom.h"
#include "match/engine/TurnManager.h"
#include "match/net/NetRoom.h"
#include "match/rules/TrucoModeExtensions.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/World.h"

namespace Varnel::Games {

using platform::engine::Log;
using platform::engine::NextFrame;
using platform::engine::Routine;
using platform::engine::WaitForSeconds;
using Varnel::BaseNetworking::NetRoom;
using Varnel::BaseNetworking::RpcTarget;

// SendProps and RPC refer to these entries by the same strings, so a rename has to be made in both
// places.
void GameManager::Awake() {
    RegisterJsonProp("Points", Points);
    RegisterProp("Turns", Turns);
    RegisterProp("IsRunning", IsRunning);
    RegisterProp("FirstPlayer", FirstPlayer);
    RegisterRpc("RPC_UpdatePointsEvent", &GameManager::RPC_UpdatePointsEvent);
    RegisterRpc("RPC_UpdatePointsExp", &GameManager::RPC_UpdatePointsExp);
    RegisterRpc("RPC_GameEndedEvent", &GameManager::RPC_GameEndedEvent);
    RegisterRpc("RPC_GameEndedTimer", &GameManager::RPC_GameEndedTimer);
}

// The component is looked up on first use and kept. A failed lookup is tried again at the next
// call, and callers have to allow for null.
TurnManager* GameManager::GetTurnManager() {
    if (!_turnManager) _turnManager = GetComponent<TurnManager>();
    return _turnManager;
}

MatchManager* GameManager::GetMatchManager() {
    if (!_matchManager) _matchManager = GetComponent<MatchManager>();
    return _matchManager;
}

void GameManager::Init(const std::vector<NetTrucoPlayer*>& players, TrucoMode mode) {
    Mode = mode;
    _players = players;
    if (auto* turn = GetTurnManager()) {
        turn->SetGameManager(this);
        turn->Init(players, mode);
    }
}

std::int32_t GameManager::TeamPoints(GameTeam team) const {
    auto it = Points.find(team);
    return it == Points.end() ? 0 : it->second;
}

GameTeam GameManager::GetMatchPointTeam() const {
    return HandRules::MatchPointTeamOf(Mode, TeamPoints(GameTeam::TEAM_1), TeamPoints(GameTeam::TEAM_2));
}

// The score is not capped at 12, so anything above it wins as well.
GameTeam GameManager::GetWinnerByPoints() const {
    if (TeamPoints(GameTeam::TEAM_1) >= MAX_POINTS) return GameTeam::TEAM_1;
    if (TeamPoints(GameTeam::TEAM_2) >= MAX_POINTS) return GameTeam::TEAM_2;
    return GameTeam::NONE;
}

void GameManager::StartGame() {
    Points[GameTeam::TEAM_2] = 0;
    Points[GameTeam::TEAM_1] = 0;
    IsRunning = true;
    gameTimer = 0;
    // At least 1, so the draw has a seat to pick from even without players.
    const int n = static_cast<int>(std::max<size_t>(_players.size(), 1));
    FirstPlayer = world().Service<MatchRandom>().Lead.Range(0, n);
    SendProps({"Points", "IsRunning", "FirstPlayer"});
    StartTurn(NextLeader());
}

int GameManager::NextLeader() const {
    const int n = static_cast<int>(std::max<size_t>(_players.size(), 1));
    // A value read from the room may be anything.
    const long long lead = static_cast<long long>(FirstPlayer) + Turns;
    return static_cast<int>(((lead % n) + n) % n);
}

// The match point team is worked out from the current score, so points must be added before the
// next hand starts.
void GameManager::StartTurn(int firstPlayer) {
    if (auto* turn = GetTurnManager()) turn->StartTurn(firstPlayer, GetMatchPointTeam());
}

void GameManager::TurnFinished(GameTeam team, TurnPoints points) {
    // Once ForceEnd has set lockEnd, a hand that still finishes neither scores nor starts another.
    if (!NetRoom::IsMasterClient() || lockEnd) return;
    // A hand without a winner counts too, so the lead moves on one seat even when no points are
    // given.
    Turns += 1;
    SendProps({"Turns"});
    if (team == GameTeam::TEAM_1 || team == GameTeam::TEAM_2) {
        Points[team] += TrucoModeExtensions::GetValue(Mode, points);
        SendProps({"Points"});
        RPC("RPC_UpdatePointsEvent", RpcTarget::All, TeamPoints(GameTeam::TEAM_1),
            TeamPoints(GameTeam::TEAM_2));
        RPC("RPC_UpdatePointsExp", RpcTarget::All, team, points);
        if (Points[team] >= MAX_POINTS) {
            IsRunning = false;
            SendProps({"IsRunning"});
            if (auto* turn = GetTurnManager()) {
                turn->SetRecoverPoint(TurnRecoverPoint::GAME_FINISHED);
                turn->WinnerTeam = team;
            }
            // The clock stops with the game: the value is taken now and sent one frame later.
            StartRoutine(GameEndedTimerRoutine(static_cast<int>(gameTimer)));
            // The two seconds let the clock value, sent on the next frame, go out ahead of the
            // winner. The return keeps a further hand from being scheduled.
            StartRoutine(FinishGameRoutine(team, 2));
            return;
        }
    }
    StartRoutine(NextTurnRoutine());
}

Routine GameManager::NextTurnRoutine() {
    co_await WaitForSeconds{_timeBetweenTurns};
    StartTurn(NextLeader());
}

Routine GameManager::GameEndedTimerRoutine(int seconds) {
    co_await NextFrame{};
    RPC("RPC_GameEndedTimer", RpcTarget::All, static_cast<std::int32_t>(seconds));
}

Routine GameManager::FinishGameRoutine(GameTeam team, float wait) {
    co_await WaitForSeconds{wait};
    RPC("RPC_GameEndedEvent", RpcTarget::All, team);
}

// Only the master counts, while the game runs. The value it sends at the end stays everywhere until
// the next game, so the results can show it.
void GameManager::LateUpdate() {
    if (!IsRunning) return;
    if (NetRoom::InRoom() && NetRoom::IsMasterClient())
        gameTimer += world().clock().deltaTime();
    else
        gameTimer = 0;
}

// The turn's properties are read first because the branches test them. A finished game is checked
// before one that is not running: its IsRunning is false as well, and it would otherwise start
// again from zero.
void GameManager::Recover() {
    auto* turn = GetTurnManager();
    if (!turn) return;
    turn->RecoverNetworkProps();
    const int first = NextLeader();
    auto winner = GetWinnerByPoints();
    if (winner != GameTeam::NONE || turn->RecoverPoint == TurnRecoverPoint::GAME_FINISHED) {
        if (winner == GameTeam::NONE) {
            // Only a debug end leaves a finished game without 12 points: the leader won it.
            winner = TeamPoints(GameTeam::TEAM_2) > TeamPoints(GameTeam::TEAM_1) ? GameTeam::TEAM_2
                                                                                 : GameTeam::TEAM_1;
        }
        IsRunning = false;
        // The winner is captured by value, so the callback can run after this method has returned.
        turn->GameFinished(winner, [this, winner] { ResumeClose(winner); });
    } else if (!IsRunning) {
        StartGame();
    } else if (!turn->IsRunning) {
        // The game was between two hands. The pause was a routine on the former master, so the
        // next hand starts here directly.
        StartTurn(first);
    } else {
        turn->Recover(first);
    }
}

// If the match has already recorded this winner, its own close continues; otherwise the end is
// announced without the usual delay.
void GameManager::ResumeClose(GameTeam winner) {
    auto* match = GetMatchManager();
    if (match && match->HasRecorded(winner))
        match->ResumePreFinish(winner);
    else
        StartRoutine(FinishGameRoutine(winner, 0));
}

void GameManager::PlayerJoined(int actor) {
    // Only the new player gets this message, as the earlier score events went out before they
    // joined.
    RPC("RPC_UpdatePointsEvent", actor, TeamPoints(GameTeam::TEAM_1), TeamPoints(GameTeam::TEAM_2));
    auto status = MatchManager::RoomStatus();
    if (status > PlayerLobbyStatus::COUTNDOWN)
        if (auto* turn = GetTurnManager()) turn->PlayerJoined(actor);
}

void GameManager::ForceWin() {
    ForceEnd(GameTeam::TEAM_1);
}

void GameManager::ForceLoss() {
    ForceEnd(GameTeam::TEAM_2);
}

void GameManager::ForceEnd(GameTeam team) {
    lockEnd = true;
    Points[team] = MAX_POINTS;
    // A repeated call replaces the pending close, so the winner is not announced twice.
    StopRoutine(auxFinishingGame);
    auxFinishingGame = StartRoutine(FinishGameRoutine(team, 0));
}

void GameManager::RPC_UpdatePointsEvent(std::int32_t team1, std::int32_t team2, NetMessageInfo info) {
    if (!MatchAuthority::IsFromMaster(info)) {
        Log::Warning("RPC_UpdatePointsEvent dropped: actor {} is not the master", info.SenderActor);
        return;
    }
    // The score is only passed to the listeners; Points itself is synced as a room property.
    OnUpdatePoints.Invoke(team1, team2);
}

void GameManager::RPC_UpdatePointsExp(GameTeam team, TurnPoints points, NetMessageInfo info) {
    if (!MatchAuthority::IsFromMaster(info)) {
        Log::Warning("RPC_UpdatePointsExp dropped: actor {} is not the master", info.SenderActor);
        return;
    }
    // The last argument is the number of the enum value, not the points scored: TRUCO arrives as
    // 1.
    OnUpdateExp.Invoke(ExpStatus::WinTurn, team, static_cast<int>(points));
}

void GameManager::RPC_GameEndedEvent(GameTeam winner, NetMessageInfo info) {
    if (!MatchAuthority::IsFromMaster(info)) {
        Log::Warning("RPC_GameEndedEvent dropped: actor {} is not the master", info.SenderActor);
        return;
    }
    // StartGame does not reset the count, so it is cleared here, before listeners can begin
    // another game. The next first hand is then led by FirstPlayer itself.
    Turns = 0;
    OnComplete.Invoke(winner);
}

void GameManager::RPC_GameEndedTimer(std::int32_t timer, NetMessageInfo info) {
    if (!MatchAuthority::IsFromMaster(info)) {
        Log::Warning("RPC_GameEndedTimer dropped: actor {} is not the master", info.SenderActor);
        return;
    }
    gameTimer = static_cast<float>(timer);
}

}  // namespace Varnel::Games
