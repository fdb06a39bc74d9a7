#include "platform/backend/Analytics.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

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

// A log damaged before the start: its old bytes stay first and every new line is whole; a folder
// in its place is set aside so the events are written again.
TEST(AnalyticsLog, ALogCutOrReplacedByAFolderKeepsItsBytesAndGetsWholeLines) {
    namespace fs = std::filesystem;
    struct Case {
        const char* name;
        std::string before;  // what the log held; "/" for a folder in its place
    };
    const Case cases[] = {
        {"cut in a line", R"({"time":1,"sink":"custom","type":"ev)"},
        {"whole lines", "{\"time\":1}\n"},
        {"empty", ""},
        {"a folder in its place", "/"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto dir = engine::testing::TestWorld::MakeTempDir();
        const auto file = dir / LocalAnalytics::kFileName;
        if (c.before == "/")
            fs::create_directories(file / "inside");
        else
            std::ofstream(file, std::ios::binary) << c.before;
        LocalAnalytics analytics(file, [] { return std::int64_t{5}; });
        analytics.LogEvent("first");
        analytics.LogEvent("second");
        ASSERT_TRUE(fs::is_regular_file(file));
        std::ifstream in(file, std::ios::binary);
        std::string text(std::istreambuf_iterator<char>(in), {});
        std::string old = c.before == "/" ? "" : c.before;
        ASSERT_TRUE(text.starts_with(old)) << text;
        std::vector<std::string> lines;
        std::istringstream rest(text.substr(old.size()));
        for (std::string line; std::getline(rest, line);)
            if (!line.empty()) lines.push_back(line);
        ASSERT_EQ(lines.size(), 2u) << text;
        for (const auto& line : lines) EXPECT_FALSE(Json::parse(line, nullptr, false).is_discarded()) << line;
        if (c.before == "/") {
            int aside = 0;
            for (auto& entry : fs::directory_iterator(dir))
                aside += fs::is_directory(entry.path() / "inside");
            EXPECT_EQ(aside, 1);
        }
        fs::remove_all(dir);
    }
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
