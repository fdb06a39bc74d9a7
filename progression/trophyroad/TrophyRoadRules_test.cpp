/*
 * Checks the road's rules against hand-written tables built on the real tier thresholds. Status,
 * alarm, badge and slider figures come from direct calls with made-up progress, and damaged
 * records go through TrophyProgress::Read. The slider test goes further: it feeds the computed
 * levels to a real SliderAnimVN in a test world and waits for it to stop.
 */
#include "progression/trophyroad/TrophyRoadRules.h"

#include <gtest/gtest.h>

#include "framework/widgets/SliderAnimVN.h"
#include "platform/engine/testing/TestWorld.h"
#include "playerdata/records/TrophyRoadData.h"

namespace {
using namespace TrophyRoadRules;

// Status and `collects` are separate columns because a tier can have its points, and so read
// toCollect, while an earlier one must be collected first.
struct StatusCase {
    const char* name;
    int points, best, rewardTier, tier;
    CellStatus status;
    bool collects;
};

// Thresholds: tier 1 at 5, 2 at 10, 3 at 20, 14 at 450, 96 at 15500.
const StatusCase kStatus[] = {
    {"start cell is always collected", 0, 0, 0, 0, CellStatus::collected, false},
    {"first tier below its points", 4, 4, 0, 1, CellStatus::locked, false},
    {"first tier at its points", 5, 5, 0, 1, CellStatus::toCollect, true},
    {"a later reached tier waits its turn", 20, 20, 0, 3, CellStatus::toCollect, false},
    {"the next tier after the collected one", 20, 20, 2, 3, CellStatus::toCollect, true},
    {"collected tiers stay collected", 20, 20, 2, 2, CellStatus::collected, false},
    {"collected even when the points fell below it", 0, 600, 5, 5, CellStatus::collected, false},
    {"the next tier locked after a loss", 5, 600, 5, 6, CellStatus::locked, false},
    {"the last tier at the cap", 15500, 15500, 95, 96, CellStatus::toCollect, true},
    {"the last tier one point short", 15499, 15499, 95, 96, CellStatus::locked, false},
    {"everything collected", 15500, 15500, 96, 96, CellStatus::collected, false},
    {"no tier past the last", 15500, 15500, 96, 97, CellStatus::toCollect, false},
};

TEST(TrophyRoadRulesTest, CellStatusAndWhichTierCollects) {
    for (const auto& c : kStatus) {
        SCOPED_TRACE(c.name);
        // The last field, PointsToReceive, is 0 because neither rule reads it.
        TrophyProgress p{c.points, c.best, c.rewardTier, 0};
        EXPECT_EQ(GetStatus(p, c.tier), c.status);
        EXPECT_EQ(CanCollect(p, c.tier), c.collects);
    }
}

struct AlarmCase {
    const char* name;
    int points, best, rewardTier, alarm;
};

// Points and best differ in some rows to show which one counts: with 0 points, a best of 20 and
// tier 1 collected, tiers 2 and 3 are still waiting.
const AlarmCase kAlarm[] = {
    {"nothing reached", 0, 4, 0, 0},
    {"one reached", 5, 5, 0, 1},
    {"three reached, one collected", 20, 20, 1, 2},
    {"counted by the best points, not the current ones", 0, 20, 1, 2},
    {"all collected", 20, 20, 3, 0},
    {"never negative", 0, 0, 10, 0},
    {"the whole road", 15500, 15500, 0, 96},
};

TEST(TrophyRoadRulesTest, AlarmCountsReachedTiersByBestPointsLessCollected) {
    for (const auto& c : kAlarm) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(AlarmCount({c.points, c.best, c.rewardTier, 0}), c.alarm);
    }
}

struct BadgeCase {
    int points, tier, band, group;
    const char* level;
};

// The rows sit on the edges: 449 is one point under tier 14, where the first band starts, 20000
// stays on tier 96, and -50 reads as 0.
const BadgeCase kBadges[] = {
    {0, 0, -1, 0, ""},       {4, 0, -1, 0, ""},       {449, 13, -1, 0, ""},
    {450, 14, 0, 1, "I"},    {750, 20, 1, 1, "II"},   {1600, 31, 4, 2, "I"},
    {15500, 96, 28, 8, "I"}, {20000, 96, 28, 8, "I"}, {-50, 0, -1, 0, ""},
};

TEST(TrophyRoadRulesTest, HeaderBadgeByTheTierHoldingThePoints) {
    for (const auto& c : kBadges) {
        SCOPED_TRACE(c.points);
        EXPECT_EQ(TierOf(c.points), c.tier);
        auto badge = BadgeOfPoints(c.points);
        EXPECT_EQ(badge.band, c.band);
        EXPECT_EQ(badge.group, c.group);
        EXPECT_EQ(badge.level, c.level);
    }
    // 0 to 4 points: the next reward is tier 1's.
    EXPECT_EQ(TierOf(4) + 1, 1);
}

TEST(TrophyRoadRulesTest, BadgesMarkTheBandStartsOnTheRoad) {
    int starts = 0, band = -1;
    // Walks cells 0 to 96 and counts the band starts; 29 of them means bands 0 to 28, the last one
    // starting on the last tier.
    for (int tier = 0; tier < kCells; ++tier)
        if (BandStart(tier, band)) ++starts;
    EXPECT_EQ(starts, 29);
    ASSERT_TRUE(BandStart(96, band));
    EXPECT_EQ(band, 28);
    // Tier 13 is the cell just before the first band's start.
    EXPECT_FALSE(BandStart(13, band));
}

TEST(TrophyRoadRulesTest, DamagedRecordsReadInRange) {
    // The two columns order their numbers differently: the record takes points to receive, points,
    // tier, best, while the reading lists points, best, tier, points to receive. So (10, 40, 200,
    // 30) reads as 40 points, the best raised from 30 to 40, the tier cut to 96, and 10 to
    // receive.
    struct Case {
        TrophyRoadData stored;
        TrophyProgress read;
    } cases[] = {
        {TrophyRoadData(-5, -20, -3, -1), {0, 0, 0, 0}},
        {TrophyRoadData(10, 40, 200, 30), {40, 40, 96, 10}},
        {TrophyRoadData(0, 100, 2, 900), {100, 900, 2, 0}},
    };
    for (const auto& c : cases) {
        auto p = TrophyProgress::Read(c.stored);
        EXPECT_EQ(p.Points, c.read.Points);
        EXPECT_EQ(p.BestPoints, c.read.BestPoints);
        EXPECT_EQ(p.RewardTier, c.read.RewardTier);
        EXPECT_EQ(p.PointsToReceive, c.read.PointsToReceive);
    }
}

// The header slider at the road's end: the levels come only from tiers that exist, and a fed slider
// reaches its end instead of looping over a level that needs nothing.
TEST(TrophyRoadRulesTest, SliderAtTheLastTiersTerminates) {
    struct Case {
        int points;
        std::vector<int> required;
    } cases[] = {
        {14500, {500, 500}},  // tier 94
        {15000, {500, 0}},    // tier 95
        {15500, {0}},         // tier 96
    };
    platform::engine::testing::TestWorld world;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.points);
        EXPECT_EQ(SliderRequired(c.points), c.required);
        // Each case gets its own slider, so no animation state carries over.
        auto* slider = world.CreateGameObject("Slider")->AddComponent<SliderAnimVN>();
        auto pos = SliderPosition(c.points);
        // 2000 is more than the road has left in any case (1000 from tier 94), so the fill has to
        // run into the end of the list.
        slider->FeedSlider(pos[0], 2000, SliderRequired(c.points));
        slider->SetAnimation(nullptr, Sound::None, 0.04f, true);
        // The wait is bounded, so a slider that kept looping would fail the test instead of
        // hanging it.
        EXPECT_TRUE(world.RunUntil([&] { return !slider->animating(); }, 120));
    }
    // At the last tier nothing is left to span; 12 points stand 2 into tier 2's 10.
    EXPECT_EQ(SliderPosition(15500), (std::array<int, 2>{0, 0}));
    EXPECT_EQ(SliderPosition(12), (std::array<int, 2>{2, 10}));
}

}  // namespace
