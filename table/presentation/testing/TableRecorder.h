/*
 * Listens to a turn, a game and a match manager and turns their events into one log of hands,
 * plays, raises, rounds, scores and the match's end. A turn start appends a hand, later events add
 * to the last one, and the turn's finish closes it with winner and stake. After the match, Result
 * packs the log with the game's final points and Broken passes that to the engine's match check.
 */
#pragma once
#include <algorithm>
#include <string>
#include <vector>

#include "match/engine/GameManager.h"
#include "match/engine/MatchManager.h"
#include "match/engine/TurnManager.h"
#include "match/engine/harness/MatchSim.h"
#include "match/engine/harness/TableLog.h"
#include "platform/engine/World.h"

namespace Varnel::Games::testing {

// Writes down what a client's table was told, in the form the match's invariant checks read.
class TableRecorder {
  public:
    // The handlers capture this and are not removed here, so the recorder must stay at one address
    // and outlive further events from the managers. Create it before the first turn starts, or
    // that hand is missing from the log.
    TableRecorder(platform::engine::World& world, TurnManager& turn, GameManager& game, MatchManager& match) {
        turn.OnTurnStarted.Add([this](const TurnManager::Seats&, const std::vector<CardData>& cards,
                                      NetTrucoPlayer*, GameTeam mp) {
            harness::TableLog::Hand hand;
            hand.cards = cards;
            hand.matchPointTeam = mp;
            log.hands.push_back(hand);
        });
        // Goes to the newest hand even when that one has finished, unlike raises and rounds, which
        // go through Open().
        turn.OnPlayCard.Add([this, t = &turn](NetTrucoPlayer* seat, int slot, bool, int, int, GameTeam) {
            if (!log.hands.empty()) log.hands.back().plays.emplace_back(t->GetPlayerId(seat), slot);
        });
        turn.OnTurnFinished.Add([this](GameTeam team, TurnPoints stake) {
            if (log.hands.empty()) return;
            auto& h = log.hands.back();
            h.finished = true;
            h.winner = team;
            h.stake = stake;
        });
        // stakeRaises also counts a raise outside an open hand. The maximum keeps the highest
        // stake: after a value of 6, a later 3 leaves maxStake as it was but still adds to raises.
        turn.OnRaiseTurnPoints.Add([this](TurnPoints points) {
            ++log.stakeRaises;
            if (auto* h = Open()) {
                h->maxStake = std::max(h->maxStake, static_cast<int>(points));
                ++h->raises;
            }
        });
        turn.OnRoundFinish.Add([this](GameTeam team, int round) {
            log.rounds.emplace_back(team, round);
            if (auto* h = Open()) h->rounds.push_back(round);
        });
        turn.OnRecover.Add([this](TurnRecoverPoint, GameTeam, NetTrucoPlayer*, NetTrucoPlayer*,
                                  const std::vector<CardData>&, const std::vector<std::int32_t>&, int,
                                  GameTeam) { ++log.recoveries; });
        // Overwritten on each update, so it ends as the time of the last score change.
        game.OnUpdatePoints.Add([this, w = &world](int p1, int p2) {
            log.scores.emplace_back(p1, p2);
            log.lastScoreTime = w->clock().timeAsDouble();
        });
        match.OnGameComplete.Add([this](GameTeam) { ++log.gameEnds; });
        match.OnPreFinishGame.Add([this](GameTeam) { ++log.preFinishes; });
        match.OnMatchComplete.Add([this, w = &world](GameTeam winner) {
            log.matchWinner = winner;
            log.matchCompleteTime = w->clock().timeAsDouble();
        });
    }

    harness::TableLog log;

    // The ended match as the engine's whole-match checks read it, and what they find broken.
    harness::SimResult Result(const GameManager& game, double simSeconds) const {
        // completed is set without asking the log, so call this only for an ended match. If no
        // match-complete event came, the winner is NONE.
        harness::SimResult result;
        result.completed = true;
        result.winner = log.matchWinner.value_or(GameTeam::NONE);
        result.team1 = game.TeamPoints(GameTeam::TEAM_1);
        result.team2 = game.TeamPoints(GameTeam::TEAM_2);
        result.hands = static_cast<int>(log.hands.size());
        result.simSeconds = simSeconds;
        result.logs.push_back(log);
        result.left.push_back(false);
        return result;
    }
    static std::vector<std::string> Broken(TrucoMode mode, int teamSize, const harness::SimResult& result) {
        harness::SimOptions options;
        // Only mode and team size are set, and the other options keep their defaults.
        options.config.mode = mode;
        options.config.teamSize = teamSize;
        return harness::CheckMatch(options, result);
    }

  private:
    // The pointer goes into the hands vector and is good only until the next hand is appended, so
    // handlers use it at once and don't keep it.
    harness::TableLog::Hand* Open() {
        if (log.hands.empty() || log.hands.back().finished) return nullptr;
        return &log.hands.back();
    }
};

}  // namespace Varnel::Games::testing
