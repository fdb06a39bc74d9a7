/*
 * Checks how remote values are parsed, fetched, repaired on disk and used to open gates. The
 * fixture writes a values file into the test world's data folder, starts a fetch and runs frames,
 * while a handler on OnRemoteLoaded records each result. The file has to be written before the
 * fetch that should read it. The parsing, damaged-file and gate tests work without the fixture, on
 * plain texts, a temporary folder and a simple set of values.
 */
#include "framework/services/VNRemoteConfig.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <vector>

#include "framework/hub/VNTools.h"
#include "platform/backend/RemoteConfig.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/testing/TestWorld.h"

namespace {
using platform::engine::testing::TestWorld;

TEST(RemoteValues, ReadBoolTable) {
    struct Case {
        std::optional<std::string> text;
        bool value;
    };
    // Letter case and surrounding blanks do not matter, but the rest must be exactly the word: "
    // tRuE\t" is true, while "truex", "1" and "yes" are false. A missing text reads as false too.
    const Case cases[] = {{"true", true},    {"TRUE", true},        {" False ", false},
                          {" tRuE\t", true}, {"1", false},          {"yes", false},
                          {"", false},       {std::nullopt, false}, {"truex", false}};
    for (const auto& c : cases)
        EXPECT_EQ(VNRemoteConfig::ReadBool(c.text), c.value) << c.text.value_or("(none)");
}

TEST(RemoteValues, ReadIntTable) {
    struct Case {
        std::optional<std::string> text;
        int value;
    };
    // Text that is not a whole number within int reads as 0 and is never cut short: "1e3" gives 0,
    // not 1. One sign and outer blanks are accepted, two signs are not, and 99999999999 gives 0
    // because it does not fit a 32-bit int.
    const Case cases[] = {{"12", 12},         {" -3 ", -3}, {"+7", 7},  {"abc", 0},       {"", 0},
                          {"99999999999", 0}, {"+-3", 0},   {"1e3", 0}, {std::nullopt, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(VNRemoteConfig::ReadInt(c.text), c.value) << c.text.value_or("(none)");
}

// The scope is built from the world, so the world must stay declared before it; it is then also
// destroyed after it.
struct Fixture : ::testing::Test {
    TestWorld world;
    platform::engine::World::Scope scope{world};
    VNRemoteConfig* remote = nullptr;
    std::vector<bool> announced;
    void SetUp() override {
        auto* hub = world.CreateGameObject("VNTools");
        hub->AddComponent<VNTools>();
        remote = hub->AddComponent<VNRemoteConfig>();
        // Added before the first frame runs, so no announcement is missed. The vector keeps one
        // entry per announcement, which lets the tests check how many came as well as their
        // results.
        remote->OnRemoteLoaded.Add([this](bool ok) { announced.push_back(ok); });
        world.RunFrames(1);
    }
    void WriteFile(const std::string& text) {
        // The temporary stream closes at the end of the statement, so the text is on disk before a
        // fetch opens the file. Earlier content is replaced, not appended to.
        std::ofstream(world.persistentDataPath() / platform::backend::LocalRemoteConfig::kFileName) << text;
    }
    void Fetch() {
        // The tests look at the outcome only after these frames, so a fetch that completes in a
        // later frame than the call is still seen.
        remote->InitializeRemoteConfig();
        world.RunFrames(5);
    }
};

using RemoteConfigService = Fixture;

TEST_F(RemoteConfigService, BeforeTheFetchNothingHasAValue) {
    // The file does hold a true value, so the false results below come from the fetch not having
    // run, not from missing data.
    WriteFile(R"({"Banner_Menu": true})");
    for (auto key : platform::engine::EnumValues<RemoteConfigEnum>())
        EXPECT_FALSE(remote->GetSingleEvent(key)) << platform::engine::EnumName(key);
    EXPECT_FALSE(VNRemoteConfig::ReadBool(RemoteConfigEnum::Banner_Menu))
        << "its default counts only after a fetch";
}

TEST_F(RemoteConfigService, AfterTheFetchDefaultsFillUnsetKeys) {
    // Covers a plain switch, a number that cannot be read and a number written as a JSON number,
    // not a string. Two keys checked below are left out on purpose: Interstitial_BackToMenu has a
    // default, Banner_OnlyMenu has none.
    WriteFile(R"({"Banner_Game": true, "Interstitial_MenuControl": "abc", "Banner_MenuControl": 40})");
    Fetch();
    // An assertion that ends the test, because the reads below mean nothing unless the fetch
    // succeeded exactly once.
    ASSERT_EQ(announced, std::vector<bool>{true});
    EXPECT_TRUE(remote->remoteLoaded);
    EXPECT_TRUE(VNRemoteConfig::ReadBool(RemoteConfigEnum::Interstitial_BackToMenu)) << "unset: its default";
    EXPECT_TRUE(VNRemoteConfig::ReadBool(RemoteConfigEnum::Banner_Game));
    EXPECT_EQ(VNRemoteConfig::ReadInt(RemoteConfigEnum::Interstitial_MenuControl), 0);
    EXPECT_EQ(VNRemoteConfig::ReadInt(RemoteConfigEnum::Banner_MenuControl), 40);
    EXPECT_FALSE(remote->GetSingleEvent(RemoteConfigEnum::Banner_OnlyMenu))
        << "no value, no default: skipped";
    // Compares each entry with the one before it, hence the start at 1. The strict comparison also
    // rules out the same key appearing twice.
    for (std::size_t i = 1; i < remote->singleRemote.size(); ++i)
        EXPECT_LT(remote->singleRemote[i - 1].enumId, remote->singleRemote[i].enumId) << "in key order";
}

TEST_F(RemoteConfigService, ASecondInitializeAnnouncesWithoutFetching) {
    WriteFile(R"({"Banner_Game": true})");
    Fetch();
    auto list = remote->singleRemote.size();
    // With this text a real fetch would announce false, as the failed-fetch test shows. A second
    // true and an unchanged list therefore prove that the loaded values were kept.
    WriteFile("not json");
    Fetch();
    EXPECT_EQ(announced, (std::vector<bool>{true, true}));
    EXPECT_EQ(remote->singleRemote.size(), list);
    EXPECT_TRUE(VNRemoteConfig::ReadBool(RemoteConfigEnum::Banner_Game));
}

TEST_F(RemoteConfigService, AFailedFetchAnnouncesFalse) {
    // The first text is not JSON at all; the second is valid JSON but not an object. Both must
    // fail the same way.
    for (const char* text : {"not json", "[1, 2]"}) {
        // The same component goes through both texts, so the record is emptied to keep each
        // fetch's single result apart.
        announced.clear();
        WriteFile(text);
        Fetch();
        EXPECT_EQ(announced, std::vector<bool>{false}) << text;
        EXPECT_FALSE(remote->remoteLoaded) << text;
        EXPECT_TRUE(remote->singleRemote.empty()) << text;
    }
}

TEST(RemoteValuesFile, ADamagedFileIsSetAsideAndTheProjectsValuesTakeItsPlace) {
    namespace fs = std::filesystem;
    // Ends in the middle of a key, so neither the string nor the object is closed.
    const std::string cut = R"({"Banner_Menu": true, "Banner_Ga)";
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> make;
        bool damaged;
    };
    auto text = [](std::string t) {
        // The text is captured by copy because the returned function runs long after this call has
        // ended. Binary mode keeps the bytes exactly as given on every platform.
        return [t](const fs::path& f) { std::ofstream(f, std::ios::binary) << t; };
    };
    // The random bytes need their length of 6 spelled out, since the zero byte inside would
    // otherwise end the string after 4. The folder case holds a subfolder so the test can tell
    // that it was moved with its contents.
    const Case cases[] = {
        {"empty", text(""), true},
        {"cut", text(cut), true},
        {"random bytes", text(std::string("\x89\x01\xfe{\0\x7f", 6)), true},
        {"not an object", text("[true]"), true},
        {"a value that is not a scalar", text(R"({"Banner_Menu": [1]})"), true},
        {"a folder in its place", [](const fs::path& f) { fs::create_directories(f / "inside"); }, true},
        {"sound", text(R"({"Banner_Menu": false})"), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto dir = TestWorld::MakeTempDir();
        const auto file = dir / platform::backend::LocalRemoteConfig::kFileName;
        c.make(file);
        const bool folder = fs::is_directory(file);
        std::ifstream in(file, std::ios::binary);
        // A folder has no bytes to compare; it is checked through its subfolder instead.
        const std::string before = folder ? "" : std::string(std::istreambuf_iterator<char>(in), {});
        VNRemoteConfig::CopyProjectValues(dir);
        // The name of a set-aside file varies after its prefix, so the folder is searched for it.
        std::vector<fs::path> aside;
        for (auto& entry : fs::directory_iterator(dir))
            if (entry.path().filename().string().starts_with("remote_config.json.corrupt-"))
                aside.push_back(entry.path());
        EXPECT_FALSE(platform::backend::LocalRemoteConfig::IsDamaged(file));
        std::ifstream now(file, std::ios::binary);
        const std::string after(std::istreambuf_iterator<char>(now), {});
        if (!c.damaged) {
            EXPECT_TRUE(aside.empty());
            EXPECT_EQ(after, before) << "a sound file is the player's own";
        } else {
            ASSERT_EQ(aside.size(), 1u);
            if (folder) {
                EXPECT_TRUE(fs::is_directory(aside[0] / "inside"));
            } else {
                std::ifstream kept(aside[0], std::ios::binary);
                EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), before) << "kept as it was";
            }
            // The cut file also contains this key, so the check only means something together with
            // the IsDamaged check above, which rules out that the old text is still in place.
            EXPECT_NE(after.find("\"Banner_Menu\""), std::string::npos) << "the project's values";
        }
        fs::remove_all(dir);
    }
}

TEST_F(RemoteConfigService, AnEmptyListAnnouncesFalse) {
    // Only the keys the service answers for are read: nothing at all leaves the list empty.
    remote->singleRemote.clear();
    // Called directly, without a fetch, so that the empty list alone decides the result.
    remote->CompleteActions();
    EXPECT_EQ(announced, std::vector<bool>{false});
}

}  // namespace

namespace {

TEST(RemoteValues, AGateOpensWhenItsSwitchIsOnAndThePointsReachItsThreshold) {
    struct Case {
        const char* name;
        std::optional<std::string> gate, threshold;
        int points;
        bool open;
    };
    // The threshold is inclusive: with 50 set, 50 points open the gate and 49 do not. A missing or
    // unreadable threshold counts as 0, so even 0 points are enough, but no number of points opens
    // a gate whose switch is off or missing.
    const Case cases[] = {
        {"on, no threshold", "true", std::nullopt, 0, true},
        {"on, points reach", " TRUE ", "50", 50, true},
        {"on, points short", "true", "50", 49, false},
        {"on, unreadable threshold", "true", "lots", 0, true},
        {"off", "false", "0", 100, false},
        {"missing", std::nullopt, "0", 100, false},
    };
    for (const auto& c : cases) {
        RemoteValuesStandIn remote;
        // A case without a text leaves its key unset, which is different from storing an empty
        // text.
        if (c.gate) remote.values[RemoteConfigEnum::Banner_Menu] = *c.gate;
        if (c.threshold) remote.values[RemoteConfigEnum::Banner_MenuControl] = *c.threshold;
        EXPECT_EQ(VNRemoteConfig::GateOpen(&remote, RemoteConfigEnum::Banner_Menu,
                                           RemoteConfigEnum::Banner_MenuControl, c.points),
                  c.open)
            << c.name;
    }
    // Given 100 points, so only the missing values can keep the gate closed.
    EXPECT_FALSE(VNRemoteConfig::GateOpen(nullptr, RemoteConfigEnum::Banner_Menu,
                                          RemoteConfigEnum::Banner_MenuControl, 100))
        << "no remote values";
}

}  // namespace
