/*
 * Drives the remote configuration through the fixture's backend, writing real files into the
 * world's data folder and checking what becomes readable. The tests follow the fetch, activate,
 * read sequence and run a frame after asking for a task, before looking at its result. They cover
 * defaults, text conversion, rejected files and the cache window.
 */
#include "platform/backend/RemoteConfig.h"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/backend/testing/BackendTesting.h"

namespace platform::backend {
namespace {

struct RemoteConfigTest : ::testing::Test {
    testing::BackendFixture f;
    RemoteConfig& config() { return f.backend->remoteConfig(); }
    // Initialised from f, so it must stay declared after it.
    std::filesystem::path file = f.world.persistentDataPath() / LocalRemoteConfig::kFileName;
    void WriteFile(const std::string& text) { std::ofstream(file, std::ios::binary) << text; }
    Task<void> Fetch() {
        // An expiration of 0 bypasses the cache, so each call through this helper reads the file
        // again.
        auto t = config().Fetch(0);
        f.world.RunFrames(1);
        EXPECT_TRUE(t.IsDone());
        return t;
    }
};

TEST_F(RemoteConfigTest, DefaultsFetchedValuesAndUnknownKeys) {
    config().SetDefaults(
        {{"Banner_Menu", true}, {"Interstitial_BackToMenu", true}, {"Interstitial_RetryGame", true}});
    EXPECT_EQ(config().GetString("Banner_Menu"), "true");
    EXPECT_EQ(config().GetString("Banner_Game"), std::nullopt);

    WriteFile(R"({"Banner_Menu": false, "Banner_Game": "TRUE", "Interstitial_MenuControl": 120,
                  "Ticks": 638000000000000001, "Ratio": 0.5})");
    auto fetch = Fetch();
    EXPECT_TRUE(fetch.IsCompleted());
    EXPECT_EQ(config().LastFetchStatus(), FetchStatus::Success);
    EXPECT_EQ(config().GetString("Banner_Menu"), "true");  // fetched, not yet active

    auto activate = config().Activate();
    f.world.RunFrames(1);
    EXPECT_TRUE(activate.Result());
    EXPECT_EQ(config().GetString("Banner_Menu"), "false");
    EXPECT_EQ(config().GetString("Banner_Game"), "TRUE");
    EXPECT_EQ(config().GetString("Interstitial_MenuControl"), "120");
    // This integer is above 2^53 (9007199254740992), so a detour through double would lose its
    // last digit.
    EXPECT_EQ(config().GetString("Ticks"), "638000000000000001");
    EXPECT_EQ(config().GetString("Ratio"), "0.5");
    EXPECT_EQ(config().GetString("Interstitial_BackToMenu"), "true");  // left unset remotely
    EXPECT_EQ(config().GetString("Banner_OnlyMenu"), std::nullopt);

    // Nothing was fetched since the last activation, so there is nothing new to report.
    auto again = config().Activate();
    f.world.RunFrames(1);
    EXPECT_FALSE(again.Result());
}

TEST_F(RemoteConfigTest, AMissingOrMalformedFileIsAFailedFetch) {
    struct Case {
        const char* name;
        std::optional<std::string> text;
    };
    std::vector<Case> cases = {
        {"missing", std::nullopt},
        {"not json", "{\"Banner_Menu\": tru"},
        {"array", "[1, 2]"},
        {"nested value", R"({"Banner_Menu": {"a": 1}})"},
        {"null value", R"({"Banner_Menu": null})"},
        {"empty", ""},
        {"too large", std::string(LocalRemoteConfig::kMaxFileBytes + 10, ' ')},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one fixture, so the previous case's file must go first or "missing"
        // would find it.
        std::filesystem::remove(file);
        if (c.text) WriteFile(*c.text);
        auto t = Fetch();
        EXPECT_TRUE(t.IsFailed());
        EXPECT_FALSE(t.Failure().message.empty());
        EXPECT_EQ(config().LastFetchStatus(), FetchStatus::Failure);
        // No default was set and nothing was ever activated, so a value here could only have
        // leaked from a rejected file.
        EXPECT_EQ(config().GetString("Banner_Menu"), std::nullopt);
    }
}

TEST_F(RemoteConfigTest, CacheExpiryZeroAlwaysReadsTheFile) {
    WriteFile(R"({"A": 1})");
    Fetch();
    config().Activate();
    WriteFile(R"({"A": 2})");
    // Well within the 3600 window, so this completes without staging the new file, and the
    // Activate below leaves "A" at 1.
    auto cached = config().Fetch(3600);
    f.world.RunFrames(1);
    EXPECT_TRUE(cached.IsCompleted());
    config().Activate();
    EXPECT_EQ(config().GetString("A"), "1");
    Fetch();
    config().Activate();
    EXPECT_EQ(config().GetString("A"), "2");
}

}  // namespace
}  // namespace platform::backend
