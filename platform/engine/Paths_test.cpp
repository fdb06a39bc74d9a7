/*
 * Tests the folder precedence, the permissions of a created folder, and the moving aside of
 * damaged files, using real environment variables and temporary folders on disk. The file helpers
 * read whole contents and list names by prefix, so that the tests can prove what was kept and what
 * was not created.
 */
#include "platform/engine/Paths.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/engine/testing/EnvVar.h"
#include "platform/engine/testing/TestWorld.h"

using namespace platform::engine;

namespace {
using platform::engine::testing::EnvVar;
}  // namespace

TEST(Paths, CommandLineBeatsEnvironmentBeatsUserDataFolder) {
    EnvVar home("HOME", "/home/ana");
    EnvVar xdg("XDG_DATA_HOME", nullptr);
    {
        // Lives in its own block, so that the later steps start without this value in force.
        EnvVar env(Paths::kDataDirEnv, "/from/env");
        EXPECT_EQ(Paths::ResolveDataDir(std::filesystem::path("/from/cli")), "/from/cli");
        EXPECT_EQ(Paths::ResolveDataDir(std::nullopt), "/from/env");
    }
    EnvVar env(Paths::kDataDirEnv, nullptr);
    // With the app's own variable and XDG_DATA_HOME both out of play, HOME decides.
    EXPECT_EQ(Paths::ResolveDataDir(std::nullopt), "/home/ana/.local/share/truco");
    EnvVar xdgSet("XDG_DATA_HOME", "/data");
    // HOME is still set here, so this shows that XDG_DATA_HOME comes before it.
    EXPECT_EQ(Paths::ResolveDataDir(std::nullopt), "/data/truco");
}

TEST(Paths, EnsureDirectoryMakesAPrivateFolder) {
    auto base = platform::engine::testing::TestWorld::MakeTempDir();
    auto dir = base / "a" / "b";
    Paths::EnsureDirectory(dir);
    struct stat st {};
    ASSERT_EQ(::stat(dir.c_str(), &st), 0);
    // The mask drops the file type bits that stat puts in the same field. Only the innermost
    // folder is checked.
    EXPECT_EQ(st.st_mode & 0777, 0700);
    std::filesystem::remove_all(base);
}

namespace {
namespace fs = std::filesystem;

std::string Read(const fs::path& file) {
    // Binary mode keeps the bytes exact. A file that cannot be opened reads as an empty string.
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The names in `dir` that start with `prefix`, sorted.
std::vector<std::string> NamesStartingWith(const fs::path& dir, const std::string& prefix) {
    std::vector<std::string> names;
    for (auto& entry : fs::directory_iterator(dir))
        if (entry.path().filename().string().starts_with(prefix))
            names.push_back(entry.path().filename().string());
    // Directory iteration has no set order, so sorting makes the result repeatable.
    std::sort(names.begin(), names.end());
    return names;
}
}  // namespace

TEST(Paths, MoveAsideKeepsEveryDamagedCopyWithItsCompanions) {
    auto dir = platform::engine::testing::TestWorld::MakeTempDir();
    const auto file = dir / "store.sqlite";
    // Three damages in a row, within the same second: each copy is kept, none over another.
    for (int round = 0; round < 3; ++round) {
        // The temporary stream closes at the end of the statement, so the text is written out
        // before the file is moved.
        std::ofstream(file, std::ios::binary) << "damage " << round;
        // Appending with += adds no separator, giving "store.sqlite-wal", and works on a copy so
        // `file` stays as it was.
        std::ofstream(fs::path(file) += "-wal", std::ios::binary) << "journal " << round;
        auto aside = Paths::MoveAside(file, {"-wal", "-shm"});
        ASSERT_TRUE(aside) << round;
        EXPECT_EQ(aside->parent_path(), dir);
        EXPECT_TRUE(aside->filename().string().starts_with("store.sqlite.corrupt-")) << *aside;
        EXPECT_EQ(Read(*aside), "damage " + std::to_string(round));
        EXPECT_EQ(Read(fs::path(*aside) += "-wal"), "journal " + std::to_string(round))
            << "the journal follows";
        EXPECT_FALSE(fs::exists(fs::path(*aside) += "-shm")) << "a companion that is not there is not made";
        EXPECT_FALSE(fs::exists(file));
        EXPECT_FALSE(fs::exists(fs::path(file) += "-wal"));
    }
    std::set<std::string> contents;
    // Journals share the prefix and are skipped, leaving the main copies. Three distinct contents
    // mean no round replaced an earlier one, whether the names differ by seconds or by the added
    // number.
    for (auto& name : NamesStartingWith(dir, "store.sqlite.corrupt-"))
        if (!name.ends_with("-wal")) contents.insert(Read(dir / name));
    EXPECT_EQ(contents, (std::set<std::string>{"damage 0", "damage 1", "damage 2"}));
    fs::remove_all(dir);
}

TEST(Paths, MoveAsideTakesAFolderInAFilesPlaceAndLeavesAMissingFileAlone) {
    auto dir = platform::engine::testing::TestWorld::MakeTempDir();
    fs::create_directories(dir / "prefs.json" / "inside");
    auto aside = Paths::MoveAside(dir / "prefs.json");
    ASSERT_TRUE(aside);
    EXPECT_TRUE(fs::is_directory(*aside / "inside")) << "moved whole";
    EXPECT_FALSE(fs::exists(dir / "prefs.json"));
    // A missing file yields nullopt, and the next check confirms that no renamed entry appeared
    // under its name.
    EXPECT_FALSE(Paths::MoveAside(dir / "missing.json"));
    EXPECT_EQ(NamesStartingWith(dir, "missing.json").size(), 0u);
    fs::remove_all(dir);
}
