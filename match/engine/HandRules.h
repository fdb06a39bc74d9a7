#pragma once
#include <cstdint>
#include <span>
#include <vector>

#include "match/rules/CardData.h"
#include "match/rules/MatchEnums.h"
#include "platform/engine/Random.h"

namespace Varnel::Games {

// What the hand rules read of a hand: the synced state of the hand engine. The spans point into
// the engine's own fields; a view is made for one question and dropped.
struct HandView {
    TrucoMode Mode = TrucoMode::NONE;
    int SeatCount = 2;
    // Seat s holds deal indexes 3s..3s+2; in the Paulista variants the turned card is last.
    std::span<const CardData> TurnCards;
    // Deal indexes in play order; round r starts at r * SeatCount.
    std::span<const std::int32_t> TurnPlayedCards;
    // GameTeam values of the settled rounds; only entries below TurnRound count.
    std::span<const std::int32_t> RoundWinners;
    int TurnRound = 0;
    int RoundMoves = 0;
    int RoundFirstPlayer = 0;
    GameTeam MatchPointTeam = GameTeam::NONE;
};

// The state of a round: the best card so far and, before the latest card, the best as it was.
struct RoundWinningInfo {
    int winningWeight = -1;
    int player = -1;
    int oldBest = -1;
    int oldBestPlayer = -1;
    GameTeam team = GameTeam::NONE;
    bool draw = true;

    friend bool operator==(const RoundWinningInfo&, const RoundWinningInfo&) = default;
};

// The rules of one hand as pure functions of its state, so that the master, every follower and
// the bots reach the same answer from the same properties. Room properties come from other
// devices: every index is checked, and an entry out of range counts as nothing.
class HandRules {
  public:
    HandRules() = delete;

    static constexpr int CardsPerSeat = 3;
    static constexpr int MaxRounds = 3;

    // Seat indexes alternate the sides: even seats are TEAM_1.
    static GameTeam SeatTeam(int seat) { return seat % 2 == 0 ? GameTeam::TEAM_1 : GameTeam::TEAM_2; }
    static int DealIndex(int seat, int cardIndex) { return seat * CardsPerSeat + cardIndex; }

    // The last dealt card (the turned card in the Paulista variants), covered when none.
    static CardData TurnCard(const HandView& hand);
    static int Weight(const HandView& hand, int dealIndex);

    // The round being played (round TurnRound, its RoundMoves moves so far).
    static RoundWinningInfo GetRoundWinningInfo(const HandView& hand);
    // Any round, over its first `moves` moves.
    static RoundWinningInfo RoundInfo(const HandView& hand, int round, int moves);

    // Rounds settled so far that count (TurnRound, bounded by the table of winners).
    static int SettledRounds(const HandView& hand);
    static GameTeam RoundWinner(const HandView& hand, int round);
    static int GetPoints(const HandView& hand, GameTeam team);
    static GameTeam FirstWinner(const HandView& hand);
    static bool HasDraw(const HandView& hand);
    static bool CheckWin(const HandView& hand, GameTeam team);
    // True when the hand is decided; winner NONE when every round was drawn.
    static bool CheckEnd(const HandView& hand, GameTeam& winner);

    static bool CanCover(const HandView& hand, int seat);
    static int GetCurrentPlayer(const HandView& hand);
    static int GetDealer(const HandView& hand);
    static bool IsPlayed(const HandView& hand, int dealIndex);
    // The lowest hand index whose card is not played, -1 when every card is.
    static int FirstUnplayedCard(const HandView& hand, int seat);

    // Three cards per seat in seat order, then the turned card in the Paulista variants; never
    // two equal cards, and Paulista limpo never deals FOUR to SEVEN.
    static std::vector<CardData> DistributeCards(TrucoMode mode, int seatCount,
                                                 platform::engine::Random& random);

    // The side at match point for a score: exactly 11 points (10 in Mineiro).
    static GameTeam MatchPointTeamOf(TrucoMode mode, int team1Points, int team2Points);
};

}  // namespace Varnel::Games
