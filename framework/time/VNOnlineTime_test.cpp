/*
 * Checks the clock, its presence heartbeat, the seasonal event that depends on the date and the
 * hub registration. The fixture puts the services on one hub object, and the tests advance the
 * world's time and look at the recorded writes or the time returned.
 */
#include "framework/time/VNOnlineTime.h"

#include <gtest/gtest.h>

#include <vector>

#include "framework/hub/testing/MemoryRecords.h"
#include "framework/hub/VNTools.h"
#include "framework/time/SeasonalEvents.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/testing/TestWorld.h"

namespace {
using platform::engine::testing::TestWorld;

// Presence writes a test can refuse.
class PresenceRecords : public MemoryRecords {
  public:
    std::vector<std::int64_t> writes;
    bool accept = true;
    // Notes each attempt, refused ones included, so the tests count tries and not successes. The
    // interval passed must be the 30 that Awake sets.
    bool SetLastActivity(std::int64_t ticks, std::int64_t seconds) override {
        writes.push_back(ticks);
        EXPECT_EQ(seconds, 30);
        return accept;
    }
};

struct Fixture : ::testing::Test {
    TestWorld world;
    platform::engine::World::Scope scope{world};
    VNOnlineTime* online = nullptr;
    PresenceRecords* records = nullptr;
    void SetUp() override {
        auto* hub = world.CreateGameObject("VNTools");
        hub->AddComponent<VNTools>();
        online = hub->AddComponent<VNOnlineTime>();
        records = hub->AddComponent<PresenceRecords>();
        hub->AddComponent<SeasonalEvents>();
        world.RunFrames(1);
    }
};

using OnlineTime = Fixture;

TEST_F(OnlineTime, GetTimeFollowsRealTimeAlsoWhilePaused) {
    online->SetDateTime(DateTime(2026, 12, 26, 12, 0, 0));
    world.RunFor(10);
    auto after = online->GetTime();
    // The tick difference divided by ticks per second gives seconds; the tolerance allows for time
    // advancing in whole frames.
    EXPECT_NEAR(static_cast<double>(after.Ticks() - DateTime(2026, 12, 26, 12, 0, 0).Ticks()) /
                    DateTime::kTicksPerSecond,
                10.0, 0.1);
    world.clock().setTimeScale(0);
    world.RunFrames(300);  // 5 s of frames; game time stands still
    // Slightly under the 5 seconds run, again to allow for frame rounding.
    EXPECT_GT(online->GetTime().Ticks(), after.AddSeconds(4.9).Ticks()) << "game time stopped, real time not";
}

TEST_F(OnlineTime, HeartbeatWritesAtOnceThenEveryThirtySeconds) {
    online->SetDateTime(DateTime(2026, 12, 26));
    online->StartRoutine();
    ASSERT_EQ(records->writes.size(), 1u) << "the first write at once";
    world.RunFor(29);
    EXPECT_EQ(records->writes.size(), 1u);
    // 29 + 1.1 = 30.1 seconds in all, just past the first wait.
    world.RunFor(1.1f);
    EXPECT_EQ(records->writes.size(), 2u);
    EXPECT_NEAR(static_cast<double>(records->writes[1] - records->writes[0]) / DateTime::kTicksPerSecond, 30,
                0.1);

    online->StopRoutine();
    // Long enough for three more writes if the routine were still alive.
    world.RunFor(90);
    EXPECT_EQ(records->writes.size(), 2u) << "stopped";
}

// Each of the three starts writes at once, which makes 3. The last one replaces a running
// heartbeat, so 30.1 seconds later there is one more write; two live routines would have made it
// 5.
TEST_F(OnlineTime, StopThenStartLeavesOneHeartbeat) {
    online->StartRoutine();
    online->StopRoutine();
    online->StartRoutine();
    online->StartRoutine();
    EXPECT_EQ(records->writes.size(), 3u);
    world.RunFor(30.1f);
    EXPECT_EQ(records->writes.size(), 4u) << "one heartbeat runs";
}

// The flag is already false after the first refusal, and 120 seconds, four intervals, bring no
// second attempt.
TEST_F(OnlineTime, AFailedWriteEndsTheHeartbeatAfterOneMoreWait) {
    records->accept = false;
    online->StartRoutine();
    EXPECT_EQ(records->writes.size(), 1u);
    EXPECT_FALSE(online->timer);
    world.RunFor(120);
    EXPECT_EQ(records->writes.size(), 1u);
}

TEST_F(OnlineTime, ChristmasOnlyInDecember) {
    auto* events = VNTools::Get<IGameEvents>();
    ASSERT_NE(events, nullptr);
    // The first moment of December counts, while the last minute of November, below, does not.
    online->SetDateTime(DateTime(2026, 12, 1));
    EXPECT_TRUE(events->GetGameEvent(GameEvents::Christmas));
    EXPECT_FALSE(events->GetGameEvent(GameEvents::None));
    online->SetDateTime(DateTime(2026, 11, 30, 23, 59, 0));
    EXPECT_FALSE(events->GetGameEvent(GameEvents::Christmas));
}

}  // namespace

namespace {

TEST_F(OnlineTime, AnswersForTheHubsOnlineTimeAndGoesWithIt) {
    EXPECT_EQ(VNTools::Get<IOnlineTime>(), online);
    EXPECT_EQ(VNTools::Get<VNOnlineTime>(), online);
    online->SetDateTime(DateTime(2026, 12, 26, 12, 0, 0));
    EXPECT_EQ(IOnlineTime::Now(), online->GetTime());
    // Destroying the hub object takes the service's registration away, so the lookup gives null
    // and Now falls back to a default DateTime.
    world.Destroy(&online->gameObject());
    world.RunFrames(1);
    EXPECT_EQ(VNTools::Get<IOnlineTime>(), nullptr);
    EXPECT_EQ(IOnlineTime::Now(), DateTime()) << "nothing known without the service";
}

}  // namespace
