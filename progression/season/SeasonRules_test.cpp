/*
 * Checks the season road's rules with tables of cases: tier costs and their sums, token intake,
 * slot states, the alarm, bar and label values, the combo tier, the list's first row and the pass
 * summary. The rules are called directly, with plain values or with a season built by At. The last
 * test feeds the same intakes to the button's slider widget and compares the results, because the
 * count shown and the count stored come from separate code.
 */
#include "progression/season/SeasonRules.h"

#include <gtest/gtest.h>

#include "framework/widgets/SliderAnimVN.h"
#include "platform/engine/testing/TestWorld.h"
#include "platform/ui/Slider.h"
#include "playerdata/records/Season.h"

namespace {
using namespace SeasonRules;

// Costs climb to 400 at tier 7, hold there through tier 20 and are 500 from tier 21 on. Tier 0 is
// free, while −1 gets the flat 500.
TEST(SeasonRulesTest, EachTierCostsItsOwnTokens) {
    struct Case {
        int tier, cost;
    } cases[] = {{0, 0},   {1, 75},   {2, 75},   {3, 100},  {4, 150},  {5, 200},  {6, 300},
                 {7, 400}, {20, 400}, {21, 500}, {40, 500}, {41, 500}, {99, 500}, {-1, 500}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tier);
        EXPECT_EQ(GetPointsToUnlock(c.tier), c.cost);
    }
}

// Tiers 1 to 6 add up to 75 + 75 + 100 + 150 + 200 + 300 = 900. Fourteen tiers at 400 bring tier
// 20 to 6500, and twenty at 500 bring tier 40 to 16500. The sum keeps growing past the road's end.
TEST(SeasonRulesTest, CumulativeCostsFromTheSeasonsStart) {
    struct Case {
        int tier;
        std::int64_t tokens;
    } cases[] = {{-3, 0}, {0, 0}, {1, 75}, {6, 900}, {20, 6500}, {21, 7000}, {40, 16500}, {70, 31500}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tier);
        EXPECT_EQ(Cumulative(c.tier), c.tokens);
    }
}

// Held and received tokens are pooled, then spent tier by tier: 3000 from tier 0 pays 900 for six
// tiers and 2000 for five more, leaving 100. The 2^40 case would come to about 2.2 billion tiers,
// more than an int holds, so both results stop at INT32_MAX.
TEST(SeasonRulesTest, AnIntakeChargesEveryTierAtItsOwnCost) {
    struct Case {
        const char* name;
        int tier, tokens;
        std::int64_t received;
        int gained, left;
    } cases[] = {
        {"three costs 75, 75, 100", 0, 0, 180, 2, 30},
        {"past the seventh tier at 400", 0, 0, 3000, 11, 100},
        {"into the 500-token tiers", 0, 0, 10000, 27, 0},
        {"the held tokens count", 0, 40, 35, 1, 0},
        {"short of the next tier", 3, 10, 50, 0, 60},
        {"above the road", 45, 499, 1001, 3, 0},
        {"a damaged negative tier reads 0", -5, -9, 75, 1, 0},
        {"a huge intake saturates", 0, 0, std::int64_t(1) << 40, INT32_MAX, INT32_MAX},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto r = FastResult(c.tier, c.tokens, c.received);
        EXPECT_EQ(r.tiersGained, c.gained);
        EXPECT_EQ(r.tokensLeft, c.left);
    }
}

// The slider repeats its last entry: it must end on a cost that holds for every later tier.
TEST(SeasonRulesTest, TheSlidersCostsEndOnTheFlatCost) {
    const auto fromStart = SomeLevels(0);
    // Ends the test on a wrong size, since the next check steps seven entries past begin(). The 21
    // entries are the costs of tiers 1 to 21, the first at 500.
    ASSERT_EQ(fromStart.size(), 21u);
    EXPECT_EQ(std::vector<int>(fromStart.begin(), fromStart.begin() + 7),
              (std::vector<int>{75, 75, 100, 150, 200, 300, 400}));
    EXPECT_EQ(fromStart.back(), 500);
    // These are tiers 19 to 25: two at 400, then 500s until the minimum of seven is filled.
    EXPECT_EQ(SomeLevels(18), (std::vector<int>{400, 400, 500, 500, 500, 500, 500}));
    EXPECT_EQ(SomeLevels(60), (std::vector<int>(7, 500)));
}

// Varies only the tier, the pass and the collected rewards. A rewards entry holds a tier, its
// free-lane flag and its pass-lane flag; a tier without an entry counts as not collected.
Season At(int tier, bool premium, std::deque<SeasonRewards> rewards = {}) {
    return Season(1, tier, 0, 0, premium, 1, std::move(rewards));
}

// Status and payment are separate answers: a slot can be toCollect and still pay nothing, as on
// the pass lane without the pass or at cell 41.
TEST(SeasonRulesTest, SlotStatusAndWhetherItPays) {
    struct Case {
        const char* name;
        int tier;
        bool premium;
        int index;
        SeasonSlot slot;
        CellStatus status;
        bool pays;
    } cases[] = {
        {"a new season's free tier 0", 0, false, 0, SeasonSlot::Free, CellStatus::toCollect, true},
        {"the pass lane without the pass", 0, false, 0, SeasonSlot::Pass, CellStatus::toCollect, false},
        {"the pass lane with the pass", 0, true, 0, SeasonSlot::Pass, CellStatus::toCollect, true},
        {"a tier ahead", 2, true, 3, SeasonSlot::Free, CellStatus::locked, false},
        {"free collected", 5, true, 4, SeasonSlot::Free, CellStatus::collected, false},
        {"pass of a free-collected tier", 5, true, 4, SeasonSlot::Pass, CellStatus::toCollect, true},
        {"pass collected", 5, true, 1, SeasonSlot::Pass, CellStatus::collected, false},
        {"the last-level cell has no reward", 50, true, 41, SeasonSlot::Free, CellStatus::toCollect, false},
        {"a damaged negative tier", -3, true, 0, SeasonSlot::Free, CellStatus::toCollect, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Tier 4 has just its free reward collected and tier 1 just its pass reward, so swapped
        // flags would fail the cases.
        const Season s = At(c.tier, c.premium, {{4, true, false}, {1, false, true}});
        EXPECT_EQ(SlotStatus(s, c.index, c.slot), c.status);
        EXPECT_EQ(CanCollect(s, c.index, c.slot), c.pays);
    }
}

// At tier 2, steps 0, 1 and 2 are reached, so one collected free reward leaves 2. At tier 50 the
// steps past 40 add nothing, which caps the free lane at 41.
TEST(SeasonRulesTest, TheAlarmCountsTheLanesWaiting) {
    std::deque<SeasonRewards> all;
    for (int i = 0; i < kRoadTiers; ++i) all.emplace_back(i, true, true);
    struct Case {
        const char* name;
        Season season;
        int count;
    } cases[] = {
        {"tier 0, free only", At(0, false), 1},
        {"tier 0 with the pass", At(0, true), 2},
        {"tier 2, one free collected", At(2, false, {{1, true, false}}), 2},
        {"tier 50, everything collected", At(50, true, all), 0},
        {"tier 50, nothing collected, free only", At(50, false), kRoadTiers},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(AlarmCount(c.season), c.count);
    }
}

TEST(SeasonRulesTest, TheRoadRowsAndTheScreenTexts) {
    EXPECT_EQ(GetSeasonRoadData(0), (SeasonRoadDef{Itens::boxMega, 0, 1, 0, Itens::boxGreat, 0, 1, 0}));
    EXPECT_EQ(GetSeasonRoadData(40), (SeasonRoadDef{Itens::coins, 2, 100, 0, Itens::boxNormal, 0, 1, 0}));
    EXPECT_EQ(GetSeasonRoadData(41), SeasonRoadDef{});
    EXPECT_EQ(GetSeasonRoadData(-1), SeasonRoadDef{});
    EXPECT_EQ(TokenText({0, 0, 0, false}), "0/75");
    // The cost shown belongs to the next tier, here tier 7.
    EXPECT_EQ(TokenText({6, 40, 0, false}), "40/400");
    // The bar of cell 1 at tier 1 with 40 tokens: 115 of the 75..150 span.
    const auto bar = CellBar({1, 40, 0, false}, 1);
    EXPECT_EQ(bar, (std::array<std::int64_t, 3>{115, 150, 75}));
}

// Tier 38 plus eight is 46, held to 42, while 45 stays 45. The list start for 45 is 43, held to
// 41. A tier of −2 is read as 0 first, so its combo gives 8.
TEST(SeasonRulesTest, ComboTierAndListStart) {
    struct Case {
        int tier, combo, start;
    } cases[] = {{0, 8, 0}, {3, 11, 1}, {38, 42, 36}, {45, 45, 41}, {-2, 8, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tier);
        EXPECT_EQ(ComboTier(c.tier), c.combo);
        EXPECT_EQ(ScrollStartIndex(c.tier), c.start);
    }
}

// Tier 40's pass reward of 100 coins, for example, adds one to coins.
TEST(SeasonRulesTest, ThePassSummaryCountsRowsNotAmounts) {
    const auto s = CountPassRewards();
    EXPECT_EQ(s.boxGreat, 8);
    EXPECT_EQ(s.boxMega, 5);
    EXPECT_EQ(s.boxDeck, 2);
    EXPECT_EQ(s.coins, 15);
}

}  // namespace

namespace {

// The button's slider counts the same tiers the records were given.
TEST(SeasonRulesTest, TheButtonsSliderCountsTheTiersTheRecordsGet) {
    platform::engine::testing::TestWorld world;
    platform::engine::World::Scope scope(world);
    auto* go = world.CreateGameObject("Bar");
    auto* slider = go->AddComponent<SliderAnimVN>();
    slider->_Slider = go->AddComponent<platform::ui::Slider>();
    struct Case {
        int tier, tokens, received;
    } cases[] = {{0, 0, 180}, {0, 0, 3000}, {0, 0, 10000}, {5, 20, 2500}, {30, 100, 1600}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.tier << " + " << c.received);
        // The costs must start at the tier after the one held. From tier 5 with 20 held, 2500 pays
        // 300 and then five times 400: 6 tiers gained and 220 left.
        slider->FeedSlider(c.tokens, c.received, SomeLevels(c.tier));
        const auto shown = slider->FastResult();
        // The unqualified name is the rule from SeasonRules, not the slider's own method of the
        // same name.
        const auto stored = FastResult(c.tier, c.tokens, c.received);
        EXPECT_EQ(shown[0], stored.tiersGained);
        EXPECT_EQ(shown[1], stored.tokensLeft);
    }
}

}  // namespace
