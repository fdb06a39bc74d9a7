/*
 * Checks which reminders a start leaves pending, measured in hours from a fixed moment. Reminders
 * builds a hub whose online time and notification clock both read that moment, Run fills each list
 * with one text and calls Start, and Hours groups the pending entries by kind. With a single text
 * per list the random draw has one outcome, so titles can be compared. The restart test shares a
 * data directory between worlds, so that entries outlive the world that made them.
 */
#include "framework/reminders/PushNotifications.h"

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <string>
#include <vector>

#include "framework/hub/IOnlineTime.h"
#include "framework/hub/VNTools.h"
#include "framework/settings/VNGameController.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/testing/TestWorld.h"
#include "platform/notify/LocalNotifications.h"

namespace {
using namespace std::chrono;
using platform::engine::testing::TestWorld;
using platform::notify::LocalNotifications;

class FixedTime : public HubService<IOnlineTime> {
  public:
    sys_seconds now;
    // The seconds are taken as local time without a zone shift, so 10:00 in the constants is 10:00
    // to the scheduler wherever the test runs.
    DateTime GetTime() const override { return DateTime::FromLocal(local_seconds{now.time_since_epoch()}); }
};

// A hub with the settings and a fixed online time; the device clock reads the same.
class Reminders {
  public:
    Reminders(sys_seconds now, bool push, const std::filesystem::path& dir = {})
        : world(Settings(dir)), scope(world) {
        auto* hub = world.CreateGameObject("Hub");
        hub->AddComponent<VNTools>();
        hub->AddComponent<VNGameController>()->SetPush(push);
        hub->AddComponent<FixedTime>()->now = now;
        // With both clocks at the same origin, a pending entry's fire time less the start is the
        // delay that was worked out.
        notes().SetClockOrigin(now);
        start = now;
    }
    static TestWorld::Settings Settings(const std::filesystem::path& dir) {
        TestWorld::Settings s;
        s.dataDir = dir;
        return s;
    }
    PushNotifications& Run() {
        auto* push = world.CreateGameObject("Push")->AddComponent<PushNotifications>();
        push->dailyMorningPush = {{"Bom dia", "Manhã"}};
        push->pushMonday = {{"Segunda", "Noite"}};
        push->dailyPushLunch = {{"Almoço", "Pausa"}};
        push->weekendJerk = {{"Sábado", "Meio-dia"}};
        push->randomPush = {{"Truco", "Qualquer"}};
        // As the first frame would, with the device clock still at the start.
        push->Start();
        return *push;
    }
    LocalNotifications& notes() { return world.Service<LocalNotifications>(); }
    // Hours from the start to each pending entry, by kind.
    std::map<std::string, std::vector<long long>> Hours() {
        std::map<std::string, std::vector<long long>> out;
        for (auto& n : notes().Pending()) {
            // A moment off the full hour is kept as negative seconds, so it cannot pass for an
            // hour count: 82800 s gives 23, but 82801 s gives -82801.
            auto s = duration_cast<seconds>(n.fireTime - start).count();
            out[n.group].push_back(s % 3600 == 0 ? s / 3600 : -s);
        }
        return out;
    }

    TestWorld world;
    platform::engine::World::Scope scope;
    sys_seconds start;
};

// 2024-05-08 was a Wednesday, 2024-05-11 a Saturday and 2024-05-13 a Monday.
const sys_seconds kWednesday10 = sys_days(year(2024) / 5 / 8) + hours(10);
const sys_seconds kSaturday08 = sys_days(year(2024) / 5 / 11) + hours(8);
const sys_seconds kMonday10 = sys_days(year(2024) / 5 / 13) + hours(10);

TEST(PushNotifications, AWeekOfRemindersFromAWednesdayMorning) {
    Reminders r(kWednesday10, true);
    r.Run();
    auto h = r.Hours();
    // Thursday 09:00 is 14 + 9 = 23 hours after Wednesday 10:00 and Friday follows at 47. The
    // weekend is skipped, so Monday comes 72 hours later at 119, then Tuesday at 143 and Wednesday
    // at 167.
    EXPECT_EQ(h["dailyMorningPush"], (std::vector<long long>{23, 47, 119, 143, 167}));
    EXPECT_EQ(h["dailyPushLunch"], (std::vector<long long>{27, 51, 123, 147, 171}));
    // The coming Monday 19:00 and Saturday 12:00.
    EXPECT_EQ(h["pushMonday"], std::vector<long long>{5 * 24 + 9});
    EXPECT_EQ(h["weekendJerk"], std::vector<long long>{3 * 24 + 2});
    EXPECT_EQ(r.notes().Pending()[0].title, "Bom dia");
}

TEST(PushNotifications, OnASaturdayOrAMondayTheWeeklyOnesGoToNextWeek) {
    {
        Reminders r(kSaturday08, true);
        r.Run();
        auto h = r.Hours();
        EXPECT_EQ(h["weekendJerk"], std::vector<long long>{7 * 24 + 4}) << "a week later, not today";
        // Monday to Friday only: no Sunday, no next Saturday.
        EXPECT_EQ(h["dailyMorningPush"], (std::vector<long long>{49, 73, 97, 121, 145}));
    }
    {
        Reminders r(kMonday10, true);
        r.Run();
        EXPECT_EQ(r.Hours()["pushMonday"], std::vector<long long>{7 * 24 + 9});
    }
}

TEST(PushNotifications, AnUnknownKindUsesTheRandomListAndAnEmptyListNothing) {
    Reminders r(kWednesday10, true);
    auto& push = r.Run();
    // Removes what Run scheduled, so the counts below cover the direct calls alone.
    r.notes().CancelAll();
    push.SetPushNotification(static_cast<Push>(42), 60);
    ASSERT_EQ(r.notes().Pending().size(), 1u);
    EXPECT_EQ(r.notes().Pending()[0].title, "Truco");
    push.dailyMorningPush.clear();
    push.SetPushNotification(Push::dailyMorningPush, 60);
    // Still the one entry from the unknown kind; the emptied list added none.
    EXPECT_EQ(r.notes().Pending().size(), 1u);
}

TEST(PushNotifications, PushOffSchedulesNothing) {
    Reminders r(kWednesday10, false);
    r.Run();
    EXPECT_TRUE(r.notes().Pending().empty());
}

TEST(PushNotifications, ARestartKeepsOneWeekOfEntries) {
    auto dir = TestWorld::MakeTempDir();
    {
        // The inner braces end each world before the next one opens the same directory.
        Reminders r(kWednesday10, true, dir);
        r.Run();
        r.Run();
        // Five mornings, five lunches, one Monday and one Saturday make 12; without the cancelling
        // in Start the second run would leave 24.
        EXPECT_EQ(r.notes().Pending().size(), 12u);
    }
    {
        Reminders r(kWednesday10, true, dir);
        r.notes().Schedule("Outro", "", 100, "");  // not a reminder: kept
        r.Run();
        EXPECT_EQ(r.notes().Pending().size(), 13u);
    }
    {
        // Push switched off since: the old reminders go too.
        Reminders r(kWednesday10, false, dir);
        r.Run();
        // The entry left is the one with the empty group, carried over from the world before; the
        // 12 reminders are cancelled and no new ones are scheduled.
        EXPECT_EQ(r.notes().Pending().size(), 1u);
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
