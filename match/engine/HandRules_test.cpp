/*
 * Checks the hand rules on small positions: Empty makes the seats and cards, Play adds moves in
 * play order, and View hands the state to HandRules. Several cases set round, moves or winners
 * directly, so a position can be tested without playing up to it. The deal tests run a seeded
 * Random through DistributeCards instead, and one of them also fixes the order in which random
 * values are taken.
 */
#include "match/engine/HandRules.h"

#include <gtest/gtest.h>

#include <set>

#include "match/rules/CardExtensions.h"

namespace Varnel::Games {
namespace {

// Mineiro hands built from weights so the cases read as the table shows them: weight w is a plain
// card of number w (no manilha), except 11..14 which are the four fixed manilhas.
CardData CardOfWeight(int w, int n) {
    switch (w) {
        case 11:
            return {CardNumber::SEVEN, CardSuit::DIAMONDS};
        case 12:
            return {CardNumber::AS, CardSuit::SPADES};
        case 13:
            return {CardNumber::SEVEN, CardSuit::HEARTS};
        case 14:
            return {CardNumber::FOUR, CardSuit::CUBS};
        case -1:
            return CardData::Null;
        default: {
            // Suits that make no Mineiro manilha of that number.
            CardSuit a = w == 1 ? CardSuit::DIAMONDS : CardSuit::CUBS;
            // n picks between two suits, so that neighbouring seats can play the same weight with
            // different cards. Weight 4 takes CUBS or SPADES, because the SEVENs of DIAMONDS and
            // HEARTS are the weights 11 and 13 above.
            CardSuit b = w == 4 || w == 1 ? CardSuit::SPADES : CardSuit::HEARTS;
            return {static_cast<CardNumber>(w), n % 2 == 0 ? a : b};
        }
    }
}

struct Hand {
    int seats = 2;
    std::vector<CardData> cards;
    std::vector<std::int32_t> played;
    std::vector<std::int32_t> winners{-1, -1, -1};
    int round = 0;
    int moves = 0;
    int first = 0;
    GameTeam mp = GameTeam::NONE;

    // The spans point into this Hand's vectors, so take a new view after Play or another change to
    // them, and do not keep one beyond the Hand.
    HandView View() const {
        HandView v;
        v.Mode = TrucoMode::MINEIRO;
        v.SeatCount = seats;
        v.TurnCards = cards;
        v.TurnPlayedCards = played;
        v.RoundWinners = winners;
        v.TurnRound = round;
        v.RoundMoves = moves;
        v.RoundFirstPlayer = first;
        v.MatchPointTeam = mp;
        return v;
    }
    // Plays weight w from seat s as its next card.
    void Play(int s, int w) {
        // The next slot is the number of cards the seat has already played: with deal 0 in played,
        // seat 0 gets slot 1 and deal index 1.
        int slot = 0;
        for (auto d : played)
            if (d / 3 == s) ++slot;
        cards[static_cast<size_t>(s * 3 + slot)] = CardOfWeight(w, s);
        played.push_back(s * 3 + slot);
        ++moves;
    }
};

Hand Empty(int seats) {
    Hand h;
    h.seats = seats;
    // Filled with a face-up card so that a slot nobody has played is not taken for a covered one.
    h.cards.assign(static_cast<size_t>(seats * 3), CardData{CardNumber::FOUR, CardSuit::SPADES});
    return h;
}

TEST(HandRulesTest, RoundBestRule) {
    struct Case {
        const char* name;
        int seats;
        std::vector<std::pair<int, int>> moves;  // seat, weight
        // oldBest and oldBestPlayer are the best before the last move, not before the last change
        // of lead.
        int weight, player, oldBest, oldBestPlayer;
        GameTeam team;
        bool draw;
    };
    // With 8, 8, 9 the old best is still seat 0, since a tie does not take the lead from the first
    // card. The same-side case starts at seat 1: the position in played sets the order, not the
    // seat number.
    std::vector<Case> cases = {
        {"nobody played", 2, {}, -1, -1, -1, -1, GameTeam::NONE, true},
        {"one card", 2, {{0, 5}}, 5, 0, -1, -1, GameTeam::TEAM_1, false},
        {"higher second card", 2, {{0, 5}, {1, 8}}, 8, 1, 5, 0, GameTeam::TEAM_2, false},
        {"equal from the other side draws", 2, {{0, 8}, {1, 8}}, 8, -1, 8, 0, GameTeam::NONE, true},
        {"equal then lower stays drawn", 4, {{0, 8}, {1, 8}, {2, 3}}, 8, -1, 8, 0, GameTeam::NONE, true},
        {"equal from the same side keeps the first",
         4,
         {{1, 8}, {2, 2}, {3, 8}},
         8,
         1,
         8,
         1,
         GameTeam::TEAM_2,
         false},
        {"a higher card breaks the draw", 4, {{0, 8}, {1, 8}, {2, 9}}, 9, 2, 8, 0, GameTeam::TEAM_1, false},
        {"all face down is a draw", 2, {{0, -1}, {1, -1}}, -1, -1, -1, -1, GameTeam::NONE, true},
        {"a face-down card never wins", 2, {{0, 2}, {1, -1}}, 2, 0, 2, 0, GameTeam::TEAM_1, false},
    };
    for (auto& c : cases) {
        auto h = Empty(c.seats);
        h.moves = 0;
        for (auto [s, w] : c.moves) h.Play(s, w);
        auto info = HandRules::GetRoundWinningInfo(h.View());
        EXPECT_EQ(info.winningWeight, c.weight) << c.name;
        EXPECT_EQ(info.player, c.player) << c.name;
        EXPECT_EQ(info.oldBest, c.oldBest) << c.name;
        EXPECT_EQ(info.oldBestPlayer, c.oldBestPlayer) << c.name;
        EXPECT_EQ(info.team, c.team) << c.name;
        EXPECT_EQ(info.draw, c.draw) << c.name;
    }
}

TEST(HandRulesTest, RoundBestRuleIgnoresIndexesOutOfRange) {
    auto h = Empty(2);
    h.played = {0, 99, -4};
    // Three moves are cut to the two seats, so deals 0 and 99 are read; 99 is past the six cards
    // and weighs -1, which leaves seat 0 leading.
    h.moves = 3;
    h.cards[0] = CardOfWeight(6, 0);
    auto info = HandRules::GetRoundWinningInfo(h.View());
    EXPECT_EQ(info.winningWeight, 6);
    EXPECT_EQ(info.player, 0);
}

TEST(HandRulesTest, HandOutcomes) {
    constexpr int A = 0, B = 1, D = -1;
    struct Case {
        std::vector<int> rounds;
        bool ends;
        GameTeam winner;
    };
    std::vector<Case> cases = {
        {{A, A}, true, GameTeam::TEAM_1},    {{A, D}, true, GameTeam::TEAM_1},
        {{D, B}, true, GameTeam::TEAM_2},    {{A, B, A}, true, GameTeam::TEAM_1},
        {{A, B, D}, true, GameTeam::TEAM_1}, {{D, D, B}, true, GameTeam::TEAM_2},
        {{D, D, D}, true, GameTeam::NONE},   {{A, B}, false, GameTeam::NONE},
        {{D, D}, false, GameTeam::NONE},     {{B}, false, GameTeam::NONE},
        {{D}, false, GameTeam::NONE},        {{B, A, B}, true, GameTeam::TEAM_2},
    };
    for (auto& c : cases) {
        Hand h = Empty(2);
        for (size_t i = 0; i < c.rounds.size(); ++i) h.winners[i] = c.rounds[i];
        // Settles just the rounds given. If the -1 entries behind them counted too, {B} would read
        // as a win followed by draws and end the hand.
        h.round = static_cast<int>(c.rounds.size());
        // Starts at a value CheckEnd never returns, so the undecided cases also prove that it
        // resets winner to NONE.
        GameTeam winner = GameTeam::TEAM_BOTH;
        EXPECT_EQ(HandRules::CheckEnd(h.View(), winner), c.ends) << ::testing::PrintToString(c.rounds);
        EXPECT_EQ(winner, c.winner) << ::testing::PrintToString(c.rounds);
    }
}

TEST(HandRulesTest, OnlySettledRoundsCount) {
    Hand h = Empty(2);
    h.winners = {0, 0, 0};  // left over from an earlier hand
    // With one settled round the three wins give one point, not three, and one win without a draw
    // does not end the hand.
    h.round = 1;
    EXPECT_EQ(HandRules::GetPoints(h.View(), GameTeam::TEAM_1), 1);
    GameTeam w;
    EXPECT_FALSE(HandRules::CheckEnd(h.View(), w));
    h.winners = {7, 0, 0};  // not a team: counts as nothing
    EXPECT_EQ(HandRules::FirstWinner(h.View()), GameTeam::NONE);
}

TEST(HandRulesTest, CanCover) {
    auto h = Empty(4);
    EXPECT_FALSE(HandRules::CanCover(h.View(), 0)) << "nothing played";
    for (int s = 0; s < 4; ++s) h.Play(s, 5);
    h.round = 0;
    EXPECT_FALSE(HandRules::CanCover(h.View(), 0)) << "first round";
    // Round 1 starts at position 4, just past the four cards played, so it has no move to look at
    // yet.
    h.round = 1;
    h.moves = 0;
    EXPECT_TRUE(HandRules::CanCover(h.View(), 0));
    h.Play(0, -1);  // seat 0 covers
    // The covered card is deal 1 at position 4. Its seat 0 is even like seat 2, so both are
    // TEAM_1.
    EXPECT_FALSE(HandRules::CanCover(h.View(), 2)) << "the partner already covered";
    EXPECT_TRUE(HandRules::CanCover(h.View(), 1)) << "the opponents still may";
    h.mp = GameTeam::TEAM_BOTH;
    EXPECT_FALSE(HandRules::CanCover(h.View(), 1)) << "no cover at match point";
}

TEST(HandRulesTest, SeatsDealerAndCurrentPlayer) {
    auto h = Empty(2);
    h.first = 0;
    EXPECT_EQ(HandRules::GetDealer(h.View()), 1);
    h.moves = 1;
    EXPECT_EQ(HandRules::GetCurrentPlayer(h.View()), 1);
    auto f = Empty(4);
    // First player 3 of four seats tests the wrap: one move on gives 4 % 4 = 0.
    f.first = 3;
    EXPECT_EQ(HandRules::GetDealer(f.View()), 2);
    f.moves = 1;
    EXPECT_EQ(HandRules::GetCurrentPlayer(f.View()), 0);
}

TEST(HandRulesTest, FirstUnplayedCard) {
    auto h = Empty(2);
    // Deal 4 is seat 1's middle card and deal 0 is seat 0's first, so the lowest free slots are 0
    // and 1.
    h.played = {4, 0};
    EXPECT_EQ(HandRules::FirstUnplayedCard(h.View(), 1), 0);
    EXPECT_EQ(HandRules::FirstUnplayedCard(h.View(), 0), 1);
    h.played = {3, 4, 5};
    EXPECT_EQ(HandRules::FirstUnplayedCard(h.View(), 1), -1);
}

TEST(HandRulesTest, DealsUniqueCardsOfTheVariant) {
    // One generator runs through all the cases, so each deal goes on from where the last one
    // stopped; the fixed seed keeps a failure repeatable.
    platform::engine::Random random(7);
    struct Case {
        TrucoMode mode;
        int seats;
        size_t count;
    };
    // The counts are three cards a seat, plus the turned card in the Paulista variants: 4 * 3 + 1
    // = 13.
    for (auto c : {Case{TrucoMode::PAULISTA_SUJO, 2, 7}, Case{TrucoMode::PAULISTA_SUJO, 4, 13},
                   Case{TrucoMode::PAULISTA_LIMPO, 4, 13}, Case{TrucoMode::MINEIRO, 2, 6},
                   Case{TrucoMode::MINEIRO, 4, 12}}) {
        for (int i = 0; i < 200; ++i) {
            auto cards = HandRules::DistributeCards(c.mode, c.seats, random);
            ASSERT_EQ(cards.size(), c.count);
            std::set<std::pair<int, int>> seen;
            for (auto& card : cards) {
                EXPECT_TRUE(
                    seen.insert({static_cast<int>(card.NumberId), static_cast<int>(card.SuitId)}).second);
                if (c.mode == TrucoMode::PAULISTA_LIMPO) {
                    EXPECT_GE(static_cast<int>(card.NumberId), 5);
                }
                EXPECT_FALSE(CardExtensions::IsCovered(card));
            }
        }
    }
}

// A seed is a deal on every build: the simulator's and the tests' seeded matches are the same
// whichever compiler made the program.
TEST(HandRulesTest, OneSeedDealsTheSameCardsOnEveryBuild) {
    // Created fresh so that the seed alone sets the deal; draws taken beforehand would shift it.
    platform::engine::Random random(7);
    std::string dealt;
    for (auto& card : HandRules::DistributeCards(TrucoMode::PAULISTA_SUJO, 2, random))
        dealt += card.ToString() + " ";
    // The first three cards are seat 0's, the next three seat 1's, and SEVEN:CUBS is the turned
    // card. An extra draw or another order of draws in DistributeCards would upset this string.
    EXPECT_EQ(dealt, "THREE:CUBS TWO:DIAMONDS FOUR:DIAMONDS AS:SPADES JACK:CUBS SEVEN:SPADES SEVEN:CUBS ");
}

TEST(HandRulesTest, MatchPointTeam) {
    EXPECT_EQ(HandRules::MatchPointTeamOf(TrucoMode::MINEIRO, 10, 10), GameTeam::TEAM_BOTH);
    EXPECT_EQ(HandRules::MatchPointTeamOf(TrucoMode::MINEIRO, 11, 10), GameTeam::TEAM_2);
    EXPECT_EQ(HandRules::MatchPointTeamOf(TrucoMode::PAULISTA_SUJO, 11, 9), GameTeam::TEAM_1);
    EXPECT_EQ(HandRules::MatchPointTeamOf(TrucoMode::PAULISTA_LIMPO, 12, 10), GameTeam::NONE);
}

}  // namespace
}  // namespace Varnel::Games
