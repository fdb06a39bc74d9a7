// The player's records across real starts of the game: two headless quick matches in a row, on the
// device and on a truco-server backend, and what the store holds after them adds up to their results.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "apps/truco/testing/GameProcess.h"
#include "apps/truco/testing/StoredPlayer.h"

namespace {

using namespace truco_testing;
using Json = nlohmann::json;

// What the record of a new player holds after quick matches with these outcomes.
struct Tally {
    int matches = 0, wins = 0, losses = 0, streak = 0, highestStreak = 0, pendingTrophies = 0, tokens = 0;
};
Tally After(const std::vector<bool>& won) {
    Tally t;
    for (bool w : won) {
        ++t.matches;
        if (!w) {
            // Below 300 trophies a defeat costs none; it ends the streak.
            ++t.losses;
            t.streak = 0;
            continue;
        }
        // Below 1,000 trophies a win brings 8, and one more for each win of the streak before it
        // (at most 3); the season pass 50 tokens.
        t.pendingTrophies += 8 + std::min(t.streak, 3);
        t.tokens += 50;
        ++t.wins;
        t.highestStreak = std::max(t.highestStreak, ++t.streak);
    }
    return t;
}

// The equipped character's level and experience.
std::pair<int, int> CharacterProgress(const std::map<std::string, Json>& node) {
    const std::string c =
        "Radivuriri/player" + std::to_string(IntAt(node, "User/PreferencesData/TruqueiroEquiped"));
    return {IntAt(node, c + "/Level"), IntAt(node, c + "/Experience")};
}

void ExpectAddsUp(const std::map<std::string, Json>& node, const std::vector<bool>& won) {
    const Tally t = After(won);
    auto achievement = [&](const std::string& name) {
        return IntAt(node, "User/AchievementsData/" + name + "/TotalReached");
    };
    const std::string season = std::to_string(IntAt(node, "GameUtils/UtilsInt/CurrentSeason/Value"));
    EXPECT_EQ(achievement("PlayGames"), t.matches);
    EXPECT_EQ(achievement("VersusBot"), t.matches);
    EXPECT_EQ(IntAt(node, "WonsGameRewards/TotalCollected"), t.wins);
    EXPECT_EQ(achievement("TotalSoloWins"), t.wins);
    EXPECT_EQ(achievement("PaulistaDirtyPlays"), t.wins);
    EXPECT_EQ(achievement("TotalLosses"), t.losses);
    EXPECT_EQ(achievement("CurrentWinStreak"), t.streak);
    EXPECT_EQ(achievement("HighestWinStreak"), t.highestStreak);
    // Won trophies stay pending until the menu's intake moves them into the total, none lost.
    const int pending = IntAt(node, "User/TrophyRoadData/PointsToReceive");
    const int taken = IntAt(node, "User/TrophyRoadData/Points");
    EXPECT_GE(pending, 0);
    EXPECT_GE(taken, 0);
    EXPECT_EQ(pending + taken, t.pendingTrophies);
    EXPECT_EQ(IntAt(node, "Season/" + season + "/TokensToReceive"), t.tokens);
}

class GameRecords : public ::testing::Test {
  protected:
    void SetUp() override {
        // The games started here take the backend setting from this process's environment too.
        ::unsetenv("TRUCO_BACKEND");
        dir = fs::temp_directory_path() / ("truco-records-" + std::to_string(getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override {
        if (!HasFailure()) fs::remove_all(dir);
    }

    // The game's command line on `folder`: headless, fast, with the backend option when given.
    std::vector<std::string> Args(const fs::path& folder, std::vector<std::string> args) const {
        args.insert(args.end(), {"--headless", "--time-scale", "20", "--data-dir", folder.string()});
        args.insert(args.end(), extra.begin(), extra.end());
        return args;
    }
    static std::vector<std::string> QuickMatchArgs(int seed) {
        return {"--quick-match", "--seed", std::to_string(seed)};
    }
    // Waits for the game's end; true once it exited with 0.
    bool Ended(Process& game) {
        const bool exited = WaitFor([&] { return game.Exited(); }, 300);
        EXPECT_TRUE(exited) << game.Output();
        const int code = game.Wait();
        EXPECT_EQ(code, 0) << game.Output();
        return exited && code == 0;
    }
    // A start of the game on the data folder with `args`; true once it exited with 0.
    bool Run(const std::string& name, const std::vector<std::string>& args) {
        Process game(TRUCO_BINARY, Args(data, args), dir / (name + ".log"));
        if (!Ended(game)) return false;
        result = Result(game);
        return true;
    }
    // An offline quick match of one against one; whether the local seat (the command line's match
    // seats it in TEAM_1) won, from the result line.
    bool QuickMatch(const std::string& name, int seed) {
        if (!Run(name, QuickMatchArgs(seed))) return false;
        const std::string winner = result.substr(0, result.find(' '));
        EXPECT_TRUE(winner == "TEAM_1" || winner == "TEAM_2") << result;
        results.push_back(winner == "TEAM_1");
        return !result.empty();
    }

    fs::path dir;
    fs::path data;
    std::vector<std::string> extra;
    std::string result;  // the last match's result line
    std::vector<bool> results;
};

TEST_F(GameRecords, TwoQuickMatchesOnTheDeviceAddUpInItsStore) {
    data = dir / "game";
    const fs::path store = data / "backend" / "database.sqlite";
    std::pair<int, int> progress{1, 0};
    for (int seed : {1, 2}) {
        SCOPED_TRACE(seed);
        // The seed reaches the match: a twin start on a fresh folder with the same seed, at the
        // same time, plays the same match.
        std::optional<Process> twin;
        if (seed == 1) twin.emplace(TRUCO_BINARY, Args(dir / "twin", QuickMatchArgs(seed)), dir / "twin.log");
        ASSERT_TRUE(QuickMatch("match-" + std::to_string(seed), seed));
        if (twin) {
            ASSERT_TRUE(Ended(*twin));
            EXPECT_EQ(Result(*twin), result);
        }
        const auto node = StoredPlayer(store);
        ASSERT_FALSE(node.empty()) << "no player in the store";
        ExpectAddsUp(node, results);
        // A won game credits its winner experience; a lost one may credit none.
        const auto now = CharacterProgress(node);
        if (results.back())
            EXPECT_GT(now, progress);
        else
            EXPECT_GE(now, progress);
        progress = now;
    }
}

TEST_F(GameRecords, TwoQuickMatchesOverABackendAddUpOnTheServer) {
    Process server(TRUCO_SERVER_BINARY,
                   {"--bind", "127.0.0.1", "--port", "0", "--backend-port", "0", "--backend-data",
                    (dir / "server").string()},
                   dir / "server.log");
    const std::string marker = "backend listening on 127.0.0.1:";
    ASSERT_TRUE(WaitFor(
        [&] {
            const auto out = server.Output();
            return out.find(marker) != std::string::npos &&
                   out.find('\n', out.find(marker)) != std::string::npos;
        },
        60))
        << server.Output();
    const auto out = server.Output();
    extra = {"--backend",
             "127.0.0.1:" + std::to_string(std::stoi(out.substr(out.find(marker) + marker.size())))};
    data = dir / "game";
    for (int seed : {1, 2}) {
        SCOPED_TRACE(seed);
        ASSERT_TRUE(QuickMatch("match-" + std::to_string(seed), seed));
    }
    // A last start hands over what the link had no time for before the second one closed.
    ASSERT_TRUE(Run("last", {"--frames", "600"}));
    EXPECT_FALSE(fs::exists(data / "backend" / "database.sqlite"))
        << "with a backend the device keeps no records";
    server.Signal(SIGTERM);
    ASSERT_TRUE(WaitFor([&] { return server.Exited(); }, 60)) << server.Output();
    EXPECT_EQ(server.Wait(), 0) << server.Output();

    const auto node = StoredPlayer(dir / "server" / "database.sqlite");
    ASSERT_FALSE(node.empty()) << "no player on the server";
    ExpectAddsUp(node, results);
    if (std::count(results.begin(), results.end(), true) > 0) {
        EXPECT_GT(CharacterProgress(node), std::make_pair(1, 0));
    }
}

}  // namespace
