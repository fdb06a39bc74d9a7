#pragma once
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "match/rules/CardData.h"
#include "match/rules/MatchEnums.h"

namespace Varnel::Games::harness {

// What one client saw of a match, for the invariant checks.
struct TableLog {
    struct Hand {
        std::vector<CardData> cards;
        GameTeam matchPointTeam = GameTeam::NONE;
        // The seat that leads the dealt hand's first round (one on from the dealer); -1 for a
        // rebuilt hand.
        int leader = -1;
        // (seat, hand slot) in play order
        std::vector<std::pair<int, int>> plays;
        int maxStake = 0;
        bool finished = false;
        GameTeam winner = GameTeam::NONE;
        TurnPoints stake = TurnPoints::NORMAL;
        // The round numbers announced and the stake raises seen while the hand was on the table.
        std::vector<int> rounds;
        int raises = 0;
        // Put on the table by a rebuild (a late join) instead of a deal, at the stake announced
        // before it; a deal starts at NORMAL.
        bool rebuilt = false;
        TurnPoints stakeAtStart = TurnPoints::NORMAL;
    };
    std::vector<Hand> hands;
    std::vector<std::pair<int, int>> scores;
    double lastScoreTime = -1;
    std::vector<std::pair<GameTeam, int>> rounds;
    int recoveries = 0;
    int gameEnds = 0;
    int preFinishes = 0;
    std::optional<GameTeam> matchWinner;
    double matchCompleteTime = -1;
    int stakeRaises = 0;
};

}  // namespace Varnel::Games::harness
