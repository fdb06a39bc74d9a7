/*
 * Table-driven checks of the legend, the deal order and timing, and the play outcome. Each test
 * walks an array of cases, passes the inputs straight to the static functions and compares the
 * result with a written-out expectation. No world or scene is built, and the cases share no state,
 * so they can be reordered or extended freely.
 */
#include "table/presentation/TurnVisualRules.h"

#include <gtest/gtest.h>

namespace Varnel::Games {
namespace {

using Effect = TurnVisualRules::Effect;

struct LegendCase {
    TrucoMode mode;
    CardNumber turned;
    const char* expected;
};

TEST(TurnVisualRules, LegendNamesTheVariantAndOrdersTheRanks) {
    // A turned KING in clean makes AS the manilha: 4 to 7 are skipped as undealt, A is left out of
    // the ordinary ranks, and the result is QJK23 followed by AAAA. The THREE rows cover the wrap
    // to the weakest rank in both variants.
    const LegendCase cases[] = {
        {TrucoMode::PAULISTA_SUJO, CardNumber::SEVEN, "SUJO ♦♠♥♣ \n4567JKA23 QQQQ"},
        {TrucoMode::PAULISTA_SUJO, CardNumber::THREE, "SUJO ♦♠♥♣ \n567QJKA23 4444"},
        {TrucoMode::PAULISTA_SUJO, CardNumber::FOUR, "SUJO ♦♠♥♣ \n467QJKA23 5555"},
        {TrucoMode::PAULISTA_LIMPO, CardNumber::KING, "LIMPO ♦♠♥♣ \nQJK23 AAAA"},
        {TrucoMode::PAULISTA_LIMPO, CardNumber::THREE, "LIMPO ♦♠♥♣ \nJKA23 QQQQ"},
        {TrucoMode::MINEIRO, CardNumber::NONE, "MINEIRO ♦♠♥♣ \n4567QJKA23 7A74"},
        // The turned card plays no part in the fixed manilhas.
        {TrucoMode::MINEIRO, CardNumber::KING, "MINEIRO ♦♠♥♣ \n4567QJKA23 7A74"},
        // Nothing to show rather than a wrong rank.
        {TrucoMode::NONE, CardNumber::KING, ""},
        {TrucoMode::PAULISTA_SUJO, CardNumber::NONE, ""},
        {TrucoMode::PAULISTA_LIMPO, CardNumber::SIX, ""},
    };
    for (const auto& c : cases) {
        // Names the mode and turned card in a failure, since all rows share one assertion.
        SCOPED_TRACE(std::string(platform::engine::EnumName(c.mode)) + " " +
                     std::string(platform::engine::EnumName(c.turned)));
        // The suit is arbitrary, because the legend reads just the card's number.
        EXPECT_EQ(TurnVisualRules::PowerOfCards(c.mode, CardData{c.turned, CardSuit::HEARTS}), c.expected);
    }
}

TEST(TurnVisualRules, DealGoesToEverySeatOnceInTheDealersOrder) {
    struct Case {
        int seats;
        int dealer;
        std::vector<int> order;
    };
    // With two seats each of these dealers yields 0 then 1, because dealer + 2 is nonzero and the
    // first toggle lands on 0. With four, the first receiver is (dealer + 3) % 4, so dealer 0
    // starts at seat 3.
    const Case cases[] = {
        {2, 0, {0, 1}},       {2, 1, {0, 1}},       {2, 2, {0, 1}},       {2, 3, {0, 1}},
        {4, 0, {3, 0, 1, 2}}, {4, 1, {0, 1, 2, 3}}, {4, 2, {1, 2, 3, 0}}, {4, 3, {2, 3, 0, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("seats " + std::to_string(c.seats) + " dealer " + std::to_string(c.dealer));
        EXPECT_EQ(TurnVisualRules::DealOrder(c.seats, c.dealer), c.order);
    }
    // Seat counts other than 2 and 4 give an empty order.
    EXPECT_TRUE(TurnVisualRules::DealOrder(3, 0).empty());
    // Two seats take 2 * 3 cards at 0.1 s each; the float comparison tolerates rounding in that
    // product.
    EXPECT_FLOAT_EQ(TurnVisualRules::MinimumDealSeconds(2), 0.6f);
    EXPECT_FLOAT_EQ(TurnVisualRules::MinimumDealSeconds(4), 1.2f);
}

TEST(TurnVisualRules, EveryPlayedCardGetsExactlyOneEffect) {
    struct Case {
        const char* name;
        TurnVisualRules::PlayInput in;
        Effect effect;
        bool credit;
    };
    const GameTeam t1 = GameTeam::TEAM_1;
    // The inner braces fill PlayInput by position: covered, weight, oldBest, prevPosition,
    // teamSize, tableCards, winningTeam. Reordering its fields could still compile while changing
    // what these rows mean. Position 2 appears with both team sizes, as an opponent in 1v1 and as
    // the partner in 2v2, which turns the same 14 over 12 from Kill into ManilhaLead.
    const Case cases[] = {
        {"first card, ordinary", {false, 7, -1, -1, 2, 1, GameTeam::NONE}, Effect::Plain, false},
        {"first card, manilha", {false, 12, -1, -1, 2, 1, GameTeam::NONE}, Effect::ManilhaLead, false},
        {"beats an ordinary card", {false, 9, 5, 1, 2, 2, t1}, Effect::Plain, true},
        {"manilha over an ordinary card", {false, 11, 10, 1, 2, 2, t1}, Effect::ManilhaLead, true},
        {"kills the opponent's manilha", {false, 14, 12, 1, 2, 2, t1}, Effect::Kill, true},
        {"kills across the table in 1v1", {false, 14, 12, 2, 1, 2, t1}, Effect::Kill, true},
        {"beats the partner's manilha", {false, 14, 12, 2, 2, 3, t1}, Effect::ManilhaLead, true},
        {"beats my own manilha", {false, 13, 11, 0, 2, 2, t1}, Effect::ManilhaLead, true},
        {"covered manilha", {true, -1, 5, 1, 2, 2, t1}, Effect::Plain, false},
        {"covered card over a manilha", {true, 14, 12, 1, 2, 2, t1}, Effect::Plain, false},
        {"weaker manilha", {false, 11, 12, 1, 2, 2, t1}, Effect::Plain, false},
        {"drawn round earns nothing", {false, 9, 5, 1, 2, 2, GameTeam::NONE}, Effect::Plain, false},
        {"unknown previous seat", {false, 14, 12, 7, 2, 2, t1}, Effect::ManilhaLead, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto out = TurnVisualRules::ChoosePlayOutcome(c.in);
        EXPECT_EQ(out.effect, c.effect);
        // Checked apart from the effect because the two vary independently: 9 over 5 stays Plain
        // yet earns the credit.
        EXPECT_EQ(out.killCredit, c.credit);
    }
}

}  // namespace
}  // namespace Varnel::Games
