/*
 * Drives the daily reset in a test world whose hub holds the clock, the timers, the events and a
 * set of records that log their setters. Each test sets the clock and often a saved date, calls
 * CheckDate or lets a component do so, then compares the log or the stored values. The event
 * handlers write to the same log as the setters, so one list shows the order of both.
 */
#include "framework/time/VNGameTimers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/hub/testing/MemoryRecords.h"
#include "framework/hub/VNTools.h"
#include "framework/sceneflow/TrucoScene.h"
#include "framework/settings/VNActionEvents.h"
#include "framework/time/TimersController.h"
#include "framework/time/VNOnlineTime.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/testing/TestWorld.h"

namespace {
using platform::engine::testing::TestWorld;
using Int = IPlayerRecords::GameUtilsInt;
using Bool = IPlayerRecords::GameUtilsBool;
using Achievement = IPlayerRecords::AchievementsEnum;

// Records that log every setter, in order.
class LoggedRecords : public MemoryRecords {
  public:
    // Borrowed from the fixture, and the setters use it without a null check, so it has to be set
    // before the first of them runs.
    std::vector<std::string>* log = nullptr;
    // Logs the call, then passes it to the base so that later reads, such as the saved day in
    // CheckDate, see the new value.
    void SetIntValues(Int key, std::int32_t value) override {
        log->push_back(std::string(platform::engine::EnumName(key)) + "=" + std::to_string(value));
        MemoryRecords::SetIntValues(key, value);
    }
    void SetBoolValue(Bool key, bool value) override {
        log->push_back(std::string(platform::engine::EnumName(key)) + (value ? "=true" : "=false"));
        MemoryRecords::SetBoolValue(key, value);
    }
    void SetCanCollect(bool value) override {
        log->push_back(value ? "CanCollect=true" : "CanCollect=false");
        MemoryRecords::SetCanCollect(value);
    }
    // Points are logged with "+" and a cleared total with "=0", which tells a growing streak from
    // a broken one in the expected list.
    void SetAchievement(Achievement key, std::int32_t points) override {
        log->push_back(std::string(platform::engine::EnumName(key)) + "+" + std::to_string(points));
        MemoryRecords::SetAchievement(key, points);
    }
    void ResetAchievementTotal(Achievement key) override {
        log->push_back(std::string(platform::engine::EnumName(key)) + "=0");
        MemoryRecords::ResetAchievementTotal(key);
    }
};

struct Fixture : ::testing::Test {
    TestWorld world;
    platform::engine::World::Scope scope{world};
    std::vector<std::string> log;
    VNOnlineTime* online = nullptr;
    VNGameTimers* timers = nullptr;
    LoggedRecords* records = nullptr;
    void SetUp() override {
        // Three scenes, with indexes 0 to 2 and builders that create nothing, so that Enter can
        // load by index.
        for (int i = 0; i <= 2; ++i) world.scenes().Register(i, "S" + std::to_string(i), [](auto&) {});
        auto* hub = world.CreateGameObject("VNTools");
        hub->AddComponent<VNTools>();
        online = hub->AddComponent<VNOnlineTime>();
        timers = hub->AddComponent<VNGameTimers>();
        records = hub->AddComponent<LoggedRecords>();
        records->log = &log;
        auto* events = hub->AddComponent<VNActionEvents>();
        events->OnUpdateDay.Add([this] { log.push_back("UpdateDaily"); });
        events->OnUpdateMission.Add([this] { log.push_back("UpdateMissions"); });
        // CheckDate returns early on SPLASH and LOGIN, so tests start on a scene where it goes on.
        Enter(TrucoScene::MENU);
    }
    void Enter(TrucoScene scene) {
        world.scenes().LoadScene(static_cast<int>(scene));
        // CheckDate looks at the active scene, so the load gets frames to take effect before a
        // test goes on.
        world.RunFrames(2);
    }
    // The qualified calls go straight to the base setters, past the logging overrides, so
    // preparing a saved date leaves the log empty.
    void Saved(int year, int dayOfYear) {
        records->MemoryRecords::SetIntValues(Int::YearSaved, year);
        records->MemoryRecords::SetIntValues(Int::DaySaved, dayOfYear);
    }
    int EveryDay() const { return records->GetAchievementTotal(Achievement::PlayGameEveryDay); }
};

using DailyReset = Fixture;

TEST_F(DailyReset, NothingOnTheSplashOrSignIn) {
    online->SetDateTime(DateTime(2026, 5, 10));
    for (auto scene : {TrucoScene::SPLASH, TrucoScene::LOGIN}) {
        Enter(scene);
        timers->CheckDate();
    }
    EXPECT_TRUE(log.empty());
}

TEST_F(DailyReset, ANewDayRunsTheStepsInOrderOnce) {
    online->SetDateTime(DateTime(2026, 5, 10, 9, 0, 0));
    // 9 May 2026 is day 129 and the clock is at day 130, a gap of one day.
    Saved(2026, DateTime(2026, 5, 9).DayOfYear());
    timers->CheckDate();
    // The three entries from SetTotalDaysOff stand before the events, and the date comes last,
    // because the gap is worked out from the old date.
    const std::vector<std::string> expected = {
        "CanReceiveMissions=true",
        "DailyAlreadyBought=false",
        "CanCollect=false",
        "HaveDailyReward=true",
        "WheelReward=4",
        "PlayGameEveryDay+1",
        "PlayGamesAtDay=0",
        "TotalDaysOff=1",
        "UpdateDaily",
        "UpdateMissions",
        "DaySaved=130",
        "MonthSaved=5",
        "YearSaved=2026",
    };
    EXPECT_EQ(log, expected);
    log.clear();
    // Day 130 of 2026 is now stored, so CheckDate returns before its first setter.
    timers->CheckDate();
    EXPECT_TRUE(log.empty()) << "the same day again";
}

// The test never calls CheckDate itself; the saved day can become 130 only through the component's
// start within the one frame.
TEST_F(DailyReset, TimersControllerChecksWhenItStarts) {
    online->SetDateTime(DateTime(2026, 5, 10));
    world.CreateGameObject("Timers")->AddComponent<TimersController>();
    world.RunFrames(1);
    EXPECT_EQ(records->GetUtilsInt(Int::DaySaved), 130);
}

TEST_F(DailyReset, GapsInWholeCalendarDays) {
    struct Case {
        const char* name;
        DateTime saved;
        DateTime today;
        int gap;
        bool streakGrows;
    };
    // The first row has 23:00 as today's time and still gives 1, since DaysOff drops the time of
    // day. The last row has day 152 in both years, so only the year marks it as a new day.
    const Case cases[] = {
        {"next day", DateTime(2026, 3, 4), DateTime(2026, 3, 5, 23, 0, 0), 1, true},
        {"two days", DateTime(2026, 3, 4), DateTime(2026, 3, 6), 2, false},
        {"new year after a common year", DateTime(2025, 12, 31), DateTime(2026, 1, 1), 1, true},
        {"new year after a leap year", DateTime(2024, 12, 31), DateTime(2025, 1, 1), 1, true},
        {"the same date a year later", DateTime(2025, 6, 1), DateTime(2026, 6, 1), 365, false},
    };
    for (const auto& c : cases) {
        // Clears what the previous row left and puts the streak at 5, so one more day reads 6 and
        // a broken streak reads 0.
        records->ResetAchievementTotal(Achievement::PlayGameEveryDay);
        records->SetAchievement(Achievement::PlayGameEveryDay, 5);
        Saved(c.saved.Year(), c.saved.DayOfYear());
        online->SetDateTime(c.today);
        timers->CheckDate();
        EXPECT_EQ(records->GetUtilsInt(Int::TotalDaysOff), c.gap) << c.name;
        EXPECT_EQ(EveryDay(), c.streakGrows ? 6 : 0) << c.name;
        EXPECT_EQ(records->GetUtilsInt(Int::YearSaved), c.today.Year()) << c.name;
    }
}

// With nothing saved, year and day read as 0, so the gap is the day of the year itself: 10
// February is 31 + 10 = 41. That is not 1, so no streak starts.
TEST_F(DailyReset, AFreshRecordGetsTheDayOfTheYear) {
    online->SetDateTime(DateTime(2026, 2, 10));
    timers->CheckDate();
    EXPECT_EQ(records->GetUtilsInt(Int::TotalDaysOff), 41);
    EXPECT_EQ(EveryDay(), 0);
}

// The first case wraps over the new year, 1 - 365 + 365 = 1; the second stays within it, 3 - 1 =
// 2.
TEST_F(DailyReset, ARecordWithoutASavedYearKeepsTheDayOfYearGap) {
    EXPECT_EQ(VNGameTimers::DaysOff(DateTime(2026, 1, 1), 365, 0), 1);
    EXPECT_EQ(VNGameTimers::DaysOff(DateTime(2026, 1, 3), 1, 0), 2);
}

}  // namespace
