#include "platform/backend/Analytics.h"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/backend/testing/BackendTesting.h"

namespace platform::backend {
namespace {

struct AnalyticsTest : ::testing::Test {
    testing::BackendFixture f;
    Analytics& analytics() { return f.backend->analytics(); }
    std::vector<Json> Lines() {
        std::vector<Json> out;
        std::ifstream in(f.world.persistentDataPath() / LocalAnalytics::kFileName);
        for (std::string line; std::getline(in, line);) {
            Json j = Json::parse(line, nullptr, false);
            EXPECT_FALSE(j.is_discarded()) << line;
            out.push_back(j);
        }
        return out;
    }
};

TEST_F(AnalyticsTest, EventsAreAppendedOneJsonObjectALine) {
    analytics().LogEvent("account_registered", {{"day_one", std::int64_t{1}}});
    analytics().LogEvent("game_mode_played", {{"paulista_sujo", std::int64_t{1}},
                                              {"ratio", 0.25},
                                              {"mode", std::string("x2")},
                                              {"ticks", std::int64_t{638'000'000'000'000'001}}});
    analytics().LogLevelUp(7);
    analytics().LogLevelStart(3, "MENU");
    analytics().LogLevelEnd(3, "MENU");
    analytics().SetUserProperty("opened_box_test", "Caixa A");
    analytics().CustomEvent("boxes_opened", {{"boxnormal", 1}});

    auto lines = Lines();
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[0]["name"], "account_registered");
    EXPECT_EQ(lines[0]["sink"], "backend");
    EXPECT_EQ(lines[0]["params"], Json::parse(R"({"day_one":1})"));
    EXPECT_EQ(lines[0]["time"], f.now * 1000);
    EXPECT_EQ(lines[1]["params"]["ratio"], 0.25);
    EXPECT_EQ(lines[1]["params"]["mode"], "x2");
    EXPECT_EQ(lines[1]["params"]["ticks"].get<std::int64_t>(), 638'000'000'000'000'001);
    EXPECT_EQ(lines[2]["name"], Analytics::kEventLevelUp);
    EXPECT_EQ(lines[2]["params"], Json::parse(R"({"level":7})"));
    EXPECT_EQ(lines[3]["name"], Analytics::kEventLevelStart);
    EXPECT_EQ(lines[3]["params"], Json::parse(R"({"level":3,"level_name":"MENU"})"));
    EXPECT_EQ(lines[4]["name"], Analytics::kEventLevelEnd);
    EXPECT_EQ(lines[5]["type"], "user_property");
    EXPECT_EQ(lines[5]["value"], "Caixa A");
    EXPECT_EQ(lines[6]["sink"], "custom");
    EXPECT_EQ(lines[6]["params"], Json::parse(R"({"boxnormal":1})"));
}

TEST_F(AnalyticsTest, CollectionOffStopsBackendEventsOnly) {
    analytics().SetCollectionEnabled(false);
    analytics().LogEvent("tutorial_log", {{"tutorial_skiped", std::int64_t{1}}});
    analytics().CustomEvent("tutorial_log", {{"tutorial_skiped", 1}});
    analytics().SetCollectionEnabled(true);
    analytics().LogEvent("share_game");
    auto lines = Lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["sink"], "custom");
    EXPECT_EQ(lines[1]["name"], "share_game");
    EXPECT_EQ(lines[1]["params"], Json::object());
}

TEST_F(AnalyticsTest, OddTextsStillGiveValidLines) {
    analytics().LogEvent("shopping_itens_bought", {{std::string("promo_\xff\"x"), std::int64_t{1}},
                                                   {"nan", std::numeric_limits<double>::quiet_NaN()}});
    auto lines = Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(lines[0]["params"].contains("promo_?\"x"));
    EXPECT_TRUE(lines[0]["params"]["nan"].is_null());
}

}  // namespace
}  // namespace platform::backend
