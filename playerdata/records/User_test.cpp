/*
 * Checks the user record and its sub-records through a loaded profile, with the gate, catalogue,
 * analytics and popups supplied by the fixture. Tests open the gate when they need writes or
 * achievement progress, and leave it closed to show what still happens in memory. Stored values
 * and success callbacks are checked after Drain, while popups and trophy reports can be checked
 * straight after the call.
 */
#include "playerdata/records/User.h"

#include <gtest/gtest.h>

#include "playerdata/records/testing/RecordTesting.h"

namespace {
using namespace records_testing;

TEST(UserTest, SetPointsAppliesLossesOnlyFromThreeHundredAndCapsTheTotal) {
    struct Case {
        std::int32_t points, best, change, wantPoints, wantBest;
    };
    // The rows cover a loss just below the floor, a loss exactly on it, a gain cut from 15550 to
    // 15500, a gain at the cap, and a gain that stays under an older best of 900.
    const Case cases[] = {{299, 299, -5, 299, 299},
                          {300, 300, -5, 295, 300},
                          {15450, 15450, 100, 15500, 15500},
                          {15500, 15500, 1000, 15500, 15500},
                          {400, 900, 50, 450, 900}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.points);
        RecordsFixture f;
        f.OpenGate();
        f.LoadDefaults();
        auto& road = f.profile->User()->TrophyRoadData;
        road.Points = c.points;
        road.BestPoints = c.best;
        road.SetPoints(c.change);
        f.Drain();
        EXPECT_EQ(road.Points, c.wantPoints);
        EXPECT_EQ(road.BestPoints, c.wantBest);
        // The ignored loss returns before anything is sent, so that row has no stored value to
        // compare.
        if (c.change > 0 || c.points >= 300) {
            EXPECT_EQ(f.Stored("User/TrophyRoadData/Points"), c.wantPoints);
        }
    }
}

TEST(UserTest, SetPointsReportsTheTierOfTheUncappedSumAndANewBadge) {
    RecordsFixture f;
    f.OpenGate();
    f.LoadDefaults();
    auto& road = f.profile->User()->TrophyRoadData;
    road.Points = 990;
    road.SetPoints(20);
    // 990 plus 20 gives 1010, which enters tier 10 and a new badge group. The order matters, since
    // SetPoints reports the badge before the tier.
    EXPECT_EQ(f.analytics->calls, (std::vector<std::string>{"badge 1", "tier 10"}));
    f.analytics->calls.clear();
    road.Points = 15450;
    road.SetPoints(200);  // the sum's tier 156 counts, not the capped one
    EXPECT_EQ(f.analytics->calls, (std::vector<std::string>{"tier 156"}));
}

TEST(UserTest, SetPointsWithTheGateClosedStillReportsButLeavesTheTrophiesAchievement) {
    RecordsFixture f;
    f.LoadDefaults();
    f.catalogue->achievements[30] = {"Troféus", {400}, {"t0"}};
    auto& user = *f.profile->User();
    // The expected 1500 means that the default profile starts with 500 points.
    user.TrophyRoadData.SetPoints(1000);
    EXPECT_EQ(user.TrophyRoadData.Points, 1500);
    // 1500 points would pass the threshold of 400, so the zero total and the missing popup come
    // from the closed gate.
    EXPECT_EQ(user.GetAchievement(AchievementsEnum::PlayerTrophies).TotalReached, 0);
    EXPECT_TRUE(f.popups->sent.empty());
    EXPECT_EQ(f.analytics->calls, (std::vector<std::string>{"badge 1", "tier 15"}));
}

TEST(UserTest, SetPointsToReceiveAddsAndZeroClears) {
    RecordsFixture f;
    f.LoadDefaults();
    auto& road = f.profile->User()->TrophyRoadData;
    road.SetPointsToReceive(5);
    road.SetPointsToReceive(5);
    EXPECT_EQ(road.PointsToReceive, 10);
    road.SetPointsToReceive(0);
    EXPECT_EQ(road.PointsToReceive, 0);
}

TEST(UserTest, AchievementTiersAndTheirOnePopupPerCall) {
    RecordsFixture f;
    f.OpenGate();
    f.LoadDefaults();
    f.catalogue->achievements[9] = {"Jogador", {10, 50, 100}, {"a0", "a1", "a2"}};
    auto& user = *f.profile->User();
    // 60 passes 10 and 50 in one call, yet sends a single popup with picture a0, because the old
    // tier was 0.
    user.SetAchievement(AchievementsEnum::PlayGames, 60);
    // The total becomes 100 and the old tier is 2, so the second popup shows a2.
    user.SetAchievement(AchievementsEnum::PlayGames, 40);   // exactly the last threshold
    user.SetAchievement(AchievementsEnum::PlayGames, 500);  // nothing more to pass
    auto& entry = user.GetAchievement(AchievementsEnum::PlayGames);
    EXPECT_EQ(entry.TotalReached, 600);
    EXPECT_EQ(entry.CurrentlyTier, 3);
    ASSERT_EQ(f.popups->sent.size(), 2u);
    EXPECT_EQ(f.popups->sent[0].icon, "a0");
    EXPECT_EQ(f.popups->sent[1].icon, "a2");
    EXPECT_EQ(f.popups->sent[1].name, "Jogador");
    EXPECT_FLOAT_EQ(f.popups->sent[1].extraSeconds, 1.0f);
}

TEST(UserTest, AchievementPicturesAreBoundsChecked) {
    struct Case {
        const char* name;
        std::vector<std::string> images;
        std::int32_t storedTier;
        std::optional<std::string> icon;
    };
    // A stored tier of 1 with one picture falls back to the last picture, an empty list gives no
    // icon, and -3 is treated as index 0.
    const Case cases[] = {{"past the pictures", {"p0"}, 1, "p0"},
                          {"no pictures", {}, 0, std::nullopt},
                          {"a damaged negative tier", {"p0", "p1"}, -3, "p0"}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        RecordsFixture f;
        f.OpenGate();
        f.LoadDefaults();
        f.catalogue->achievements[15] = {"Trucos", {1, 2, 3, 4}, c.images};
        auto& user = *f.profile->User();
        user.GetAchievement(AchievementsEnum::TotalTrucos).CurrentlyTier = c.storedTier;
        // Progress of 4 reaches the last threshold, so each row rises above its stored tier and
        // must send one popup.
        user.SetAchievement(AchievementsEnum::TotalTrucos, 4);
        ASSERT_EQ(f.popups->sent.size(), 1u);
        EXPECT_EQ(f.popups->sent[0].icon, c.icon);
    }
}

TEST(UserTest, AchievementWithTheGateClosedOrUnknownToTheCatalogue) {
    RecordsFixture f;
    f.LoadDefaults();
    f.catalogue->achievements[9] = {"Jogador", {10}, {"a0"}};
    auto& user = *f.profile->User();
    user.SetAchievement(AchievementsEnum::PlayGames, 60);
    // Progress made while the gate is closed is dropped, not held back for later.
    EXPECT_EQ(user.GetAchievement(AchievementsEnum::PlayGames).TotalReached, 0);
    EXPECT_TRUE(f.popups->sent.empty());

    f.OpenGate();
    user.SetAchievement(AchievementsEnum::SendLike, 7);  // the catalogue's placeholder
    f.Drain();
    EXPECT_EQ(user.GetAchievement(AchievementsEnum::SendLike).CurrentlyTier, 0);
    EXPECT_TRUE(f.popups->sent.empty());
    // Progress is stored even when the catalogue offers no tier to reach.
    EXPECT_EQ(f.Stored("User/AchievementsData/SendLike/TotalReached"), 7);
}

TEST(UserTest, TheGoldenLookStaysOnlyOnALevel35Character) {
    struct Case {
        std::int32_t level;
        bool before, after;
    };
    // Level 34 loses the look and level 35 keeps it, but reaching 35 does not switch it on by
    // itself.
    const Case cases[] = {{34, true, false}, {35, true, true}, {35, false, false}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.level);
        RecordsFixture f;
        f.LoadDefaults();
        f.profile->GetTruqueiro(RadivuririEnum::player130).Level = c.level;
        auto& prefs = f.profile->User()->PreferencesData;
        prefs.TruqueiroGoldenOn = c.before;
        prefs.SetTruqueiroEquiped(130, 1);
        EXPECT_EQ(prefs.TruqueiroGoldenOn, c.after);
    }
}

TEST(UserTest, LevelAnalyticsRunOnlyAfterTheUpdateSucceeded) {
    RecordsFixture f;
    f.OpenGate();
    f.LoadDefaults();
    f.profile->User()->SetLevel(8);
    // The update has been sent but not completed, so the level-up report must not have run yet.
    EXPECT_TRUE(f.analytics->calls.empty());
    f.Drain();
    EXPECT_EQ(f.analytics->calls, (std::vector<std::string>{"user_level_up"}));
}

TEST(UserTest, NickNameAndRoomAreCutToTheirStoredLimits) {
    RecordsFixture f;
    f.OpenGate();
    f.LoadDefaults();
    // The limit is 64 bytes and ç takes two in UTF-8. Byte 64 would be half of that letter, so the
    // cut falls back to 63.
    std::string name(63, 'a');
    name += "ção";
    f.profile->User()->SetNickName(name);
    f.profile->User()->OnlineStats.SetRoomID(std::string(200, 'r'));
    f.Drain();
    EXPECT_EQ(f.profile->User()->NickName, std::string(63, 'a'));
    EXPECT_EQ(f.Stored("User/NickName"), std::string(63, 'a'));
    // The room has a limit of its own: 200 characters are stored as 128.
    EXPECT_EQ(f.Stored("User/OnlineStats/PlayingRoomID"), std::string(128, 'r'));
}

}  // namespace
