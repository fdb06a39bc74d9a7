/*
 * Runs the season record inside a fixture whose gate, clock and analytics the tests control.
 * Changes are made through a loaded profile, and Drain comes before the checks on stored values.
 */
#include "playerdata/records/Season.h"

#include <gtest/gtest.h>

#include "playerdata/records/testing/RecordTesting.h"

namespace {
using namespace records_testing;

TEST(SeasonTest, SetTierAddsAndReportsWithTheGateClosed) {
    RecordsFixture f;
    f.LoadDefaults();
    auto& season = f.profile->GetSeason(2);
    season.Tier = 5;
    season.SetTier(2);
    EXPECT_EQ(season.Tier, 7);
    EXPECT_EQ(f.analytics->calls, (std::vector<std::string>{"season tier 7"}));
    // A replaced total gives 30 here, while an added one would give 50.
    season.TokensToReceive = 20;
    season.SetTokensToReceive(30);
    EXPECT_EQ(season.TokensToReceive, 30);
}

TEST(SeasonTest, SetNewSeasonKeepsTheRewardsAndEndsThirtyOnlineDaysLater) {
    RecordsFixture f;
    f.OpenGate();
    f.LoadDefaults();
    auto& season = f.profile->GetSeason(3);
    // This flag is set before the reset, so the later checks show that it survives in memory and
    // in storage.
    season.SetRewards(4, true, SeasonSlot::Free);
    season.SetTier(6);
    f.time->now = 2'000'000'000;  // the online clock, whatever the device says
    season.SetNewSeason();
    f.Drain();
    const std::int64_t end =
        RecordWriter::TicksFromUnixSeconds(2'000'000'000) + 30 * RecordWriter::kTicksPerDay;
    EXPECT_EQ(season.SeasonEndTime, end);
    EXPECT_EQ(season.Tier, 0);
    EXPECT_TRUE(season.GetSeasonReward(4).FreeCollected);
    EXPECT_EQ(f.Stored("Season/3/SeasonRewards/4/FreeCollected"), true);
    EXPECT_EQ(f.Stored("Season/3/SeasonEndTime"), end);
    EXPECT_EQ(f.Stored("Season/3/Tier"), 0);
}

}  // namespace
