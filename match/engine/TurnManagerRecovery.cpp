// Picking a hand up again at its recover point after a master switch, and catching up a player who joins.
#include <algorithm>

#include "match/engine/TurnManager.h"
#include "platform/engine/Log.h"

namespace Varnel::Games {

using platform::engine::EnumToString;
using platform::engine::Log;
using platform::engine::Routine;
using platform::engine::WaitForSeconds;
using Varnel::BaseNetworking::NetRoom;
using Varnel::BaseNetworking::RpcTarget;

// --- recovery ---

void TurnManager::Recover(int turnFirstPlayer) {
    // Must come first: a routine still waiting from before would otherwise wake up and advance the
    // hand alongside ResumeRoutine.
    StopAllRoutines();
    NormaliseState();
    // Resuming at FINISH_ROUND announces the settled round again.
    _roundPending = RecoverPoint == TurnRecoverPoint::FINISH_ROUND;
    auto info = GetRoundWinningInfo();
    RPC("RPC_RecoverTurn", RpcTarget::All, RecoverPoint, MatchPointTeam,
        static_cast<std::int32_t>(info.winningWeight), info.team);
    NetRoom::Flush();
    Log::Error("RecoverPoint {}", EnumToString(RecoverPoint));
    _logger->Log(fmt::format("Recovering at point {0}", EnumToString(RecoverPoint)));
    StartRoutine(ResumeRoutine(turnFirstPlayer));
}

Routine TurnManager::ResumeRoutine(int turnFirstPlayer) {
    // Leaves two seconds between the recovery announcement and the first resumed step.
    // RecoverPoint is read after the pause, not before it.
    co_await WaitForSeconds{2};
    switch (RecoverPoint) {
        case TurnRecoverPoint::START_TURN:
            // The only case that uses turnFirstPlayer; the others continue from the synced fields.
            // The new value is sent out before the deal starts.
            RoundFirstPlayer = turnFirstPlayer;
            SendProps({"RoundFirstPlayer"});
            StartRoutine(StartTurnRoutine());
            break;
        case TurnRecoverPoint::NEXT_ROUND:
            NextRound();
            break;
        case TurnRecoverPoint::NEXT_MOVE:
            NextMove();
            break;
        case TurnRecoverPoint::PERFORM_MOVE: {
            auto answer = LastMoveAnswer;
            int player = GetCurrentPlayer();
            // The stored answer may no longer fit the hand. The default is then the first unplayed
            // card, for example card 2 if cards 0 and 1 are gone. With no card left, first is
            // negative: max only keeps the index at 0 for an answer that is dropped, and the hand
            // goes on to the next move.
            if (!IsValidMove(player, answer)) {
                int first = HandRules::FirstUnplayedCard(View(), player);
                Log::Warning("the last move answer {} cannot be carried out: playing the default",
                             answer.ToString());
                answer = MoveAnswer(MoveAnswerId::PLAY, std::max(first, 0), false);
                if (first < 0) {
                    NextMove();
                    break;
                }
            }
            PerformPlayerMove(player, answer);
            break;
        }
        case TurnRecoverPoint::RAISE_VALUE:
            // RaiseValueRoutine asks the opposite of the team it is given, so it needs a real
            // team. It creates new requests, so seats that had already answered are asked again.
            if (TurnTrucoTeam == GameTeam::TEAM_1 || TurnTrucoTeam == GameTeam::TEAM_2)
                RaiseValueRoutine(TurnTrucoTeam);
            else
                NextMove();
            break;
        case TurnRecoverPoint::FINISH_ROUND: {
            // TurnRound is already one past the settled round: with TurnRound at 1, the round to
            // announce is index 0. A round without a winning team passes -1 as its player.
            int round = TurnRound - 1;
            auto team = HandRules::RoundWinner(View(), round);
            auto info = HandRules::RoundInfo(View(), round, static_cast<int>(_players.size()));
            StartRoutine(WaitAndFinishRound(team == GameTeam::NONE ? -1 : info.player, team));
            break;
        }
        case TurnRecoverPoint::GAME_FINISHED:
            StartRoutine(GameFinishedRoutine(WinnerTeam, nullptr));
            break;
    }
}

void TurnManager::PlayerJoined(int actor) {
    int announced = HandRules::SettledRounds(View());
    // The pending round is still to be announced to everyone, the joiner included. With two
    // settled rounds and one pending, only round 1 is sent here.
    if (_roundPending && announced > 0) --announced;
    for (int i = 0; i < announced; ++i) {
        // A stored number that matches no GameTeam is reported as NONE.
        auto team = platform::engine::EnumFromInt<GameTeam>(RoundWinners[static_cast<size_t>(i)])
                        .value_or(GameTeam::NONE);
        RPC("RPC_RoundFinishedEvent", actor, team, static_cast<std::int32_t>(i + 1));
    }
    RPC("RPC_RaiseTurnPointsEvent", actor, TurnPoints);
    auto info = GetRoundWinningInfo();
    // Sent last, after the finished rounds and the stake that the recovered hand builds on.
    RPC("RPC_RecoverTurn", actor, RecoverPoint, MatchPointTeam, static_cast<std::int32_t>(info.winningWeight),
        info.team);
    NetRoom::Flush();
}

}  // namespace Varnel::Games
