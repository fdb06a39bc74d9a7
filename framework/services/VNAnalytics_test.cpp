/*
 * Checks which events VNAnalytics sends, to which sink and under which parameter names, by reading
 * back the log file that the local backend keeps under the world's persistent data path. Each test
 * builds a world with one hub object holding the component, a fixed clock and editable records,
 * calls a method and takes what was logged since the previous read. Ages are whole or part days
 * subtracted from one constant, so the bucket limits can be hit exactly. Reading is incremental:
 * events that a test does not take turn up in its next read.
 */
#include "framework/services/VNAnalytics.h"

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "framework/hub/IOnlineTime.h"
#include "framework/hub/testing/MemoryRecords.h"
#include "framework/hub/VNTools.h"
#include "platform/backend/Analytics.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/testing/TestWorld.h"

namespace {
using nlohmann::json;

constexpr std::int64_t kTicksPerDay = DateTime::kTicksPerDay;
constexpr std::int64_t kTicksPerHour = 3600 * DateTime::kTicksPerSecond;
// The fixed present, 10:00 on 8 May 2024. The record dates are offsets from it, so the results do
// not depend on the day the tests run.
const std::int64_t kNow = DateTime(2024, 5, 8, 10).Ticks();

// Online clock that stands still: an age is then exactly kNow minus the record's ticks, with no
// time lost between setting a record and reading it.
class FixedTime : public HubService<IOnlineTime> {
  public:
    DateTime GetTime() const override { return DateTime(kNow); }
};

// Records whose answers a test can change between calls. Both dates start at kNow, an age of zero
// days. The mode names are upper case while the game_mode_played case expects lower case, so that
// case also checks the conversion.
class FakeRecords : public MemoryRecords {
  public:
    std::int64_t registration = kNow, lastActivity = kNow;
    std::int32_t level = 7;
    std::int64_t DataRegistration() const override { return registration; }
    std::int64_t LastActivity() const override { return lastActivity; }
    std::int32_t Level() const override { return level; }
    std::string TrucoModeName() const override { return "PAULISTA_SUJO"; }
    std::string TeamModeName() const override { return "X2"; }
};

// One event of the log: its sink ("backend" or "custom"), name and parameters.
struct Sent {
    std::string sink, name;
    json params;
};

// The scope is built from the world and declared after it, so members end in the right order: the
// scope goes first, while its world still exists.
class AnalyticsTest : public ::testing::Test {
  protected:
    AnalyticsTest() : scope(world) {
        auto* hub = world.CreateGameObject("Hub");
        hub->AddComponent<VNTools>();
        hub->AddComponent<FixedTime>();
        records = hub->AddComponent<FakeRecords>();
        analytics = hub->AddComponent<VNAnalytics>();
    }
    // Everything logged since the last call.
    std::vector<Sent> Take() {
        // Opens the file anew and skips the first read_ lines, which earlier calls have returned.
        // With 3 lines read before and 5 in the file, the last 2 are parsed and read_ becomes 5. A
        // file that does not exist yet gives an empty result.
        std::vector<Sent> out;
        std::ifstream in(world.persistentDataPath() / platform::backend::LocalAnalytics::kFileName);
        std::string line;
        int n = 0;
        while (std::getline(in, line))
            if (n++ >= read_) {
                auto j = json::parse(line);
                // Lines of another type are left out of the result but still counted in n, so the
                // next call does not meet them again.
                if (j["type"] == "event") out.push_back({j["sink"], j["name"], j["params"]});
            }
        read_ = n;
        return out;
    }
    // The parameter names of what was sent, "sink:name:param" each.
    std::vector<std::string> Logged() {
        std::vector<std::string> out;
        for (auto& e : Take()) {
            // The sink's first letter tells the two apart: "backend" gives b, "custom" gives c.
            std::string head = e.sink.substr(0, 1) + ":" + e.name;
            // An event without parameters would vanish in the loop below, so its head is kept
            // alone.
            if (e.params.empty()) out.push_back(head);
            // The json object iterates its keys in sorted order, so truqueiro_id comes before
            // truqueiro_level whatever order they were sent in. Expected lists must follow that
            // order within an event.
            for (auto& [k, v] : e.params.items()) out.push_back(head + ":" + k);
        }
        return out;
    }

    platform::engine::testing::TestWorld world;
    platform::engine::World::Scope scope;
    FakeRecords* records = nullptr;
    VNAnalytics* analytics = nullptr;
    int read_ = 0;
};

using Keys = std::vector<std::string>;

TEST_F(AnalyticsTest, RegistrationAgeBuckets) {
    // The pairs 16/17, 20/21 and 29/30 stand on the two sides of a limit. Day 6 is the seventh
    // day, counting from zero, and -3, a registration later than the clock, falls into the
    // first-day bucket.
    const std::pair<std::int64_t, const char*> cases[] = {
        {0, "day_one"},    {16, "week_two"},  {17, "week_three"},          {20, "week_three"},
        {21, "week_four"}, {29, "week_four"}, {30, "more_than_one_month"}, {-3, "day_one"},
        {6, "day_seven"},  {1, "day_two"},
    };
    for (auto& [days, bucket] : cases) {
        SCOPED_TRACE(days);
        records->registration = kNow - days * kTicksPerDay;
        analytics->LogEvent(EnumAnalytics::account_registered);
        // One key in the whole list: account_registered goes to the backend and leaves the custom
        // events alone.
        EXPECT_EQ(Logged(), Keys{std::string("b:account_registered:") + bucket});
    }
}

TEST_F(AnalyticsTest, ReturnAgeBucketsBackendFirst) {
    struct Case {
        std::int64_t ticksAgo;
        const char *backend, *custom;
    };
    // The pairs 59/60, 89/90, 179/180 and 364/365 straddle the limits. 23 hours truncate to 0
    // days, the one case here where the two sinks use different names.
    const Case cases[] = {
        {23 * kTicksPerHour, "one_day", "day_one"},
        {59 * kTicksPerDay, "two_month", "two_month"},
        {60 * kTicksPerDay, "three_month", "three_month"},
        {89 * kTicksPerDay, "three_month", "three_month"},
        {90 * kTicksPerDay, "six_month", "six_month"},
        {179 * kTicksPerDay, "six_month", "six_month"},
        {180 * kTicksPerDay, "one_year", "one_year"},
        {364 * kTicksPerDay, "one_year", "one_year"},
        {365 * kTicksPerDay, "more_than_one_year", "more_than_one_year"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.backend);
        records->lastActivity = kNow - c.ticksAgo;
        analytics->SetUserReturnDate();
        // The comparison includes the order of events: the backend hears of a return before the
        // custom events do.
        EXPECT_EQ(Logged(), (Keys{std::string("b:user_return_date:") + c.backend,
                                  std::string("c:user_return_date:") + c.custom}));
    }
}

TEST_F(AnalyticsTest, FiltersDecideWhichSinksHearIt) {
    struct Case {
        const char* name;
        std::function<void(VNAnalytics&)> call;
        Keys sent;
    };
    // Season tiers 0, 5, 10, 65, 69 and 70 reach the backend while 6, 68 and 71 stay with the
    // custom events. An empty list means that neither sink hears the call, as for boxCoringa and
    // coins.
    const Case cases[] = {
        {"character level 7",
         [](VNAnalytics& a) { a.LogTruqueiroLevel(7, 110); },
         {"c:truqueiro_road:truqueiro_id", "c:truqueiro_road:truqueiro_level"}},
        {"character level 35",
         [](VNAnalytics& a) { a.LogTruqueiroLevel(35, 110); },
         {"c:truqueiro_road:truqueiro_id", "c:truqueiro_road:truqueiro_level", "b:truqueiro_road:level35"}},
        {"season tier 0",
         [](VNAnalytics& a) { a.SeasonPassTier(0); },
         {"c:season_pass_1:current_tier", "b:season_pass_1:converted_tier0"}},
        {"season tier 5",
         [](VNAnalytics& a) { a.SeasonPassTier(5); },
         {"c:season_pass_1:current_tier", "b:season_pass_1:converted_tier5"}},
        {"season tier 6", [](VNAnalytics& a) { a.SeasonPassTier(6); }, {"c:season_pass_1:current_tier"}},
        {"season tier 10",
         [](VNAnalytics& a) { a.SeasonPassTier(10); },
         {"c:season_pass_1:current_tier", "b:season_pass_1:converted_tier10"}},
        {"season tier 65",
         [](VNAnalytics& a) { a.SeasonPassTier(65); },
         {"c:season_pass_1:current_tier", "b:season_pass_1:converted_tier65"}},
        {"season tier 68", [](VNAnalytics& a) { a.SeasonPassTier(68); }, {"c:season_pass_1:current_tier"}},
        {"season tier 69",
         [](VNAnalytics& a) { a.SeasonPassTier(69); },
         {"c:season_pass_1:current_tier", "b:season_pass_1:converted_tier69"}},
        {"season tier 70",
         [](VNAnalytics& a) { a.SeasonPassTier(70); },
         {"c:season_pass_1:current_tier", "b:season_pass_1:converted_tier70"}},
        {"season tier 71", [](VNAnalytics& a) { a.SeasonPassTier(71); }, {"c:season_pass_1:current_tier"}},
        {"trophy tier 25",
         [](VNAnalytics& a) { a.LogTrophyRoadTier(25); },
         {"c:trophy_road_tier:tier", "b:trophy_road_tier:tier_25"}},
        {"trophy tier 26", [](VNAnalytics& a) { a.LogTrophyRoadTier(26); }, {"c:trophy_road_tier:tier"}},
        {"box normal",
         [](VNAnalytics& a) { a.LogBoxOpened("boxNormal"); },
         {"c:boxes_opened:boxnormal", "b:boxes_opened:boxnormal"}},
        {"box coringa", [](VNAnalytics& a) { a.LogBoxOpened("boxCoringa"); }, {}},
        {"coins", [](VNAnalytics& a) { a.LogBoxOpened("coins"); }, {}},
        {"another LogEvent", [](VNAnalytics& a) { a.LogEvent(EnumAnalytics::first_open_without_play); }, {}},
        {"game mode played",
         [](VNAnalytics& a) { a.LogEvent(EnumAnalytics::game_mode_played); },
         {"b:game_mode_played:paulista_sujo", "b:game_mode_played:x2"}},
        {"game values",
         [](VNAnalytics& a) { a.LogGameValues(RoomLogValues::win_game); },
         {"c:game_mode_played:win_game"}},
        {"tutorial skipped",
         [](VNAnalytics& a) { a.LogTutorialeValues(TutorialLog::tutorial_skiped); },
         {"c:tutorial_log:tutorial_skiped", "b:tutorial_log:tutorial_skiped"}},
        {"badge",
         [](VNAnalytics& a) { a.LogTrophyRoadBadge(3); },
         {"c:trophy_road_badge:badge_level", "b:trophy_road_badge:badge_3"}},
        {"unlocked",
         [](VNAnalytics& a) { a.LogTruqueiroUnlocked(120); },
         {"c:players_unlocked:truqueiro", "b:players_unlocked:truqueiro_120"}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.call(*analytics);
        // The cases share one component and one log, and Logged() uses up what a case sent, so the
        // next starts clean. Where both sinks hear a call here, the custom event comes first.
        EXPECT_EQ(Logged(), c.sent);
    }
}

TEST_F(AnalyticsTest, BucketParametersAreOneAndCountsCarryTheirValue) {
    // Level 35 is needed: level 7 would not reach the backend, and the events after it would move
    // up by one index.
    analytics->LogTruqueiroLevel(35, 110);
    analytics->SetAnalyticsLevelUp();
    auto sent = Take();
    // An assertion that ends the test, because the indexes below would read past the vector if
    // fewer events came.
    ASSERT_EQ(sent.size(), 4u);
    EXPECT_EQ(sent[0].params["truqueiro_id"], 110);
    EXPECT_EQ(sent[0].params["truqueiro_level"], 35);
    EXPECT_EQ(sent[1].params["level35"], 1);
    EXPECT_EQ(sent[2].sink, "custom");
    // The 7 is FakeRecords::level: SetAnalyticsLevelUp takes no argument and asks the records.
    EXPECT_EQ(sent[2].params["user_level"], 7);
    EXPECT_EQ(sent[3].name, platform::backend::Analytics::kEventLevelUp);
    EXPECT_EQ(sent[3].params[platform::backend::Analytics::kParameterLevel], 7);
}

// MENU, index 2, is loaded by the time EndCurrentScene runs, yet both events must carry GAME and
// 3. The start stores the pair and the end reports it; asking for the current scene at the end
// would give 2 and MENU.
TEST_F(AnalyticsTest, TheSceneEndCarriesTheStoredIndexAndName) {
    world.scenes().Register(3, "GAME", [](platform::engine::World& w) { w.CreateGameObject("Marker"); });
    world.scenes().LoadScene(3);
    world.RunFrames(1);
    analytics->StartCurrentScene();
    world.scenes().Register(2, "MENU", [](platform::engine::World& w) { w.CreateGameObject("Marker"); });
    world.scenes().LoadScene(2);
    world.RunFrames(1);
    analytics->EndCurrentScene();
    auto sent = Take();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].name, platform::backend::Analytics::kEventLevelStart);
    EXPECT_EQ(sent[1].name, platform::backend::Analytics::kEventLevelEnd);
    for (auto& e : sent) {
        EXPECT_EQ(e.params[platform::backend::Analytics::kParameterLevel], 3);
        EXPECT_EQ(e.params[platform::backend::Analytics::kParameterLevelName], "GAME");
    }
}

// The flag is raised first so that the component is destroyed with openedWithoutPlay set; even
// then its teardown must leave the log empty.
TEST_F(AnalyticsTest, AClosingAppSendsNothing) {
    analytics->openedWithoutPlay = true;
    world.DestroyImmediate(&analytics->gameObject());
    EXPECT_TRUE(Take().empty());
}

}  // namespace
