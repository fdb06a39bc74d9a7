/*
 * Checks weighted drawing with a scripted number source, so that each winner follows from a number
 * the test picks. Tickets are loaded through the different AddRange forms, read back through
 * GetList to check order and weights, and then drawn with or without removing the winner. A draw
 * that can produce no winner is expected to throw NoWinner instead of returning a key.
 */
#include "progression/rewards/PrizeDraw.h"

#include <gtest/gtest.h>

#include "playerdata/records/RecordEnums.h"
#include "progression/rewards/testing/RewardTesting.h"

namespace {
using rewards_testing::ScriptedDraws;

// Keeps list order, so comparing the result with a literal vector checks the order as well as the
// values.
std::vector<double> Weights(const PrizeDraw<int>& draw) {
    std::vector<double> out;
    for (auto& t : draw.GetList()) out.push_back(t.Weight);
    return out;
}

// The decaying weights of the first six values, base 100, for every divisor the boxes use.
TEST(PrizeDrawTest, DecayingWeightsFollowTheTable) {
    struct Case {
        double divisor;
        std::array<double, 6> weights;
    };
    // Each weight is the one before divided by the divisor, plus 0.1: for 1.5, 100 / 1.5 + 0.1 =
    // 66.7667, then 66.7667 / 1.5 + 0.1 = 44.6111. With a divisor of 1.0 the weights therefore
    // rise.
    const Case cases[] = {
        {1.0, {100, 100.1, 100.2, 100.3, 100.4, 100.5}},
        {1.1, {100, 91.0091, 82.8355, 75.4050, 68.6500, 62.5091}},
        {1.2, {100, 83.4333, 69.6278, 58.1231, 48.5360, 40.5466}},
        {1.3, {100, 77.0231, 59.3485, 45.7527, 35.2944, 27.2495}},
        {1.4, {100, 71.5286, 51.1918, 36.6656, 26.2897, 18.8784}},
        {1.5, {100, 66.7667, 44.6111, 29.8407, 19.9938, 13.4292}},
    };
    ScriptedDraws source;
    for (auto& c : cases) {
        SCOPED_TRACE(c.divisor);
        PrizeDraw<int> draw(source);
        draw.AddRange({1, 2, 3, 4, 5, 6}, c.divisor, 100);
        auto w = Weights(draw);
        // Must stop the test on a wrong size, because the loop below indexes w up to 5.
        ASSERT_EQ(w.size(), 6u);
        // The table is rounded to four decimals, so half a unit of the last one is allowed.
        for (size_t i = 0; i < 6; ++i) EXPECT_NEAR(w[i], c.weights[i], 5e-5) << i;
    }
    // The step is the single-precision 0.1, in double arithmetic.
    PrizeDraw<int> draw(source);
    draw.AddRange({0, 1}, 2.0, 100);
    // Compared exactly: the gap to a double 0.1 is about 1.5e-9, which the tolerance above would
    // hide.
    EXPECT_EQ(draw.GetList()[1].Weight, 50.0 + 0.10000000149011612);
}

TEST(PrizeDrawTest, TheLoadersKeepTheirOrderAndCheckTheWeights) {
    ScriptedDraws source;
    PrizeDraw<int> draw(source);
    EXPECT_THROW(
        {
            try {
                draw.AddRange(std::vector<int>{1, 2, 3}, std::vector<double>{5, 6});
            } catch (const std::invalid_argument& e) {
                // The message is checked here and the exception thrown on, so that EXPECT_THROW
                // still sees it.
                EXPECT_STREQ(e.what(), "Weights length not equal Range length");
                throw;
            }
        },
        std::invalid_argument);
    EXPECT_EQ(draw.Count(), 0) << "nothing added before the throw";
    // Too many weights are accepted, unlike too few: the fourth, 8, is left unused.
    draw.AddRange(std::vector<int>{1, 2, 3}, std::vector<double>{5, 6, 7, 8});
    EXPECT_EQ(Weights(draw), (std::vector<double>{5, 6, 7}));
    draw.AddRange(std::vector<int>{}, std::vector<double>{});
    draw.AddRange(std::vector<std::pair<int, double>>{{9, 1}, {4, 2}});
    draw.AddRange(std::vector<Ticket<int>>{{7, 3}});
    std::vector<int> keys;
    for (auto& t : draw.GetList()) keys.push_back(t.Key);
    // Keys stay in loading order across the overloads and are not sorted: 9 comes before 4.
    EXPECT_EQ(keys, (std::vector<int>{1, 2, 3, 9, 4, 7}));
    draw.GetList().clear();  // the list itself
    EXPECT_EQ(draw.Count(), 0);
}

// Weights 1, 0, 2, 1 of a total of 4: each r lands at x = 4r.
TEST(PrizeDrawTest, TheFirstTicketWhoseSpanHoldsXWins) {
    struct Case {
        const char* name;
        double r;
        int winner;
    };
    // The spans are half open: 10 holds [0, 1), 30 holds [1, 3) and 40 holds [3, 4). So r = 0.75
    // gives x = 3, just past the span of 30, and 40 wins.
    const Case cases[] = {
        {"x = 0", 0.0, 10},
        {"x just below the first bound", 0.2499999, 10},
        {"x = a of the third (the zero ticket spans nothing)", 0.25, 30},
        {"x = a + w of the third", 0.75, 40},
        {"x near the total", 0.9999999999, 40},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedDraws source;
        source.next = {c.r};
        PrizeDraw<int> draw(source);
        draw.AddRange(std::vector<std::pair<int, double>>{{10, 1}, {20, 0}, {30, 2}, {40, 1}});
        EXPECT_EQ(draw.Draw(false), c.winner);
        EXPECT_EQ(draw.Count(), 4);
    }
}

TEST(PrizeDrawTest, RemovalDrawsEveryTicketOnceThenThrows) {
    ScriptedDraws source;
    source.fallback = 0.5;
    PrizeDraw<RadivuririEnum> draw(source);
    draw.AddRange({RadivuririEnum::player110, RadivuririEnum::player120, RadivuririEnum::player130}, 1.5,
                  100);
    std::set<RadivuririEnum> seen;
    // With r at 0.5 the weights 100, 66.7667 and 44.6111 put x near 105.7, so player120 goes
    // first. The remaining 144.6 puts x near 72.3, which takes player110, and player130 is left
    // for the last draw.
    for (int i = 0; i < 3; ++i) seen.insert(draw.Draw(true));
    EXPECT_EQ(seen.size(), 3u);
    EXPECT_THROW(draw.Draw(true), PrizeDraw<RadivuririEnum>::NoWinner);

    // Without removal the same key comes again; a lone ticket always wins.
    PrizeDraw<int> one(source);
    one.Add(7, 0.01);
    for (double r : {0.0, 0.5, 0.9999}) {
        source.next = {r};
        EXPECT_EQ(one.Draw(false), 7);
    }
}

TEST(PrizeDrawTest, ADrawWithNothingToWinThrows) {
    ScriptedDraws source;
    struct Case {
        const char* name;
        std::vector<std::pair<int, double>> tickets;
    };
    // Having tickets is not enough: zero, negative and NaN weights leave no winner, just as an
    // empty list does.
    const Case cases[] = {
        {"empty", {}},
        {"all zero", {{1, 0}, {2, 0}}},
        {"nothing usable", {{1, -3}, {2, std::numeric_limits<double>::quiet_NaN()}}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        PrizeDraw<int> draw(source);
        draw.AddRange(c.tickets);
        EXPECT_THROW(draw.Draw(false), PrizeDraw<int>::NoWinner);
    }
    PrizeDraw<int> cleared(source);
    cleared.Add(1, 5);
    cleared.Clear();
    EXPECT_THROW(cleared.Draw(true), PrizeDraw<int>::NoWinner);
}

// The number is taken before the sum, and the tickets are shown to a source that asks.
TEST(PrizeDrawTest, TheSourceSeesEveryDrawsTickets) {
    ScriptedDraws source;
    PrizeDraw<GenericObject> draw(source);
    draw.Add(GenericObject().AddObject(RadivuririEnum::player170), 4);
    draw.Add(GenericObject().AddObject(std::string("x")), 1);
    (void)draw.Draw(false);
    ASSERT_EQ(source.seen.size(), 1u);
    // The enum key is reported by its number and the string key as -1, each with its weight, in
    // loading order.
    EXPECT_EQ(source.seen[0], (std::vector<std::pair<long long, double>>{{170, 4}, {-1, 1}}));
}

}  // namespace
