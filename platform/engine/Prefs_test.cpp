/*
 * Covers preferences both alone and inside a test world: persistence across restarts, typed reads,
 * deletion, atomic private saving and recovery from damaged files. Each test works in its own
 * temporary folder. Restarts are imitated by destroying one world and opening another on the same
 * folder.
 */
#include "platform/engine/Prefs.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "platform/engine/Log.h"
#include "platform/engine/testing/TestWorld.h"

using namespace platform::engine;
using platform::engine::testing::TestWorld;
namespace fs = std::filesystem;

namespace {
// Declare it before a world or Prefs that uses the folder, so it is destroyed after them. The
// error code keeps a failed removal from throwing out of the destructor.
struct TempDir {
    fs::path path = TestWorld::MakeTempDir();
    ~TempDir() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};
}  // namespace

TEST(Prefs, ValuesSurviveARestartOfTheWorld) {
    TempDir dir;
    {
        // The block ends this world before the second one reads the file.
        TestWorld world({.dataDir = dir.path});
        auto& prefs = world.prefs();
        prefs.SetInt("AlreadyDiscounted", 1);
        prefs.SetFloat("Volume", 0.75f);
        prefs.SetString("Name", "Zé Mané");
        EXPECT_EQ(prefs.GetInt("AlreadyDiscounted"), 1) << "reads see writes at once";
        world.RunFrames(1);
    }
    TestWorld world({.dataDir = dir.path});
    auto& prefs = world.prefs();
    EXPECT_EQ(prefs.GetInt("AlreadyDiscounted"), 1);
    EXPECT_FLOAT_EQ(prefs.GetFloat("Volume"), 0.75f);
    EXPECT_EQ(prefs.GetString("Name"), "Zé Mané");
}

TEST(Prefs, UnsavedChangesAreSavedWhenTheWorldShutsDown) {
    TempDir dir;
    { TestWorld({.dataDir = dir.path}).prefs().SetInt("k", 5); }
    // The temporary world of the previous line is already destroyed, so the value can only come
    // from disk, though no test code called Save.
    EXPECT_EQ(TestWorld({.dataDir = dir.path}).prefs().GetInt("k"), 5);
}

TEST(Prefs, AKeyReadWithAnotherTypeReadsAsMissing) {
    TempDir dir;
    Prefs prefs(dir.path / "prefs.json");
    prefs.SetInt("n", 3);
    EXPECT_EQ(prefs.GetString("n", "none"), "none");
    // The stored 3 is not converted to 3.0; the fallback comes back.
    EXPECT_FLOAT_EQ(prefs.GetFloat("n", -1), -1);
    EXPECT_EQ(prefs.GetInt("missing", 9), 9);
    // Presence ignores type, so a key may exist while a read with another type returns the
    // fallback.
    EXPECT_TRUE(prefs.HasKey("n"));
}

TEST(Prefs, DeleteOneAllAndAllButKept) {
    TempDir dir;
    Prefs prefs(dir.path / "prefs.json");
    prefs.SetInt("a", 1);
    prefs.SetInt("b", 2);
    prefs.SetInt("c", 3);
    prefs.DeleteKey("a");
    EXPECT_FALSE(prefs.HasKey("a"));
    // "zzz" was not stored, and keeping it must neither fail nor create it.
    prefs.DeleteAllExcept({"c", "zzz"});
    EXPECT_FALSE(prefs.HasKey("b"));
    EXPECT_EQ(prefs.GetInt("c"), 3);
    prefs.DeleteAll();
    EXPECT_FALSE(prefs.HasKey("c"));
}

TEST(Prefs, SaveIsAtomicAndPrivate) {
    TempDir dir;
    auto file = dir.path / "prefs.json";
    Prefs prefs(file);
    prefs.SetString("token", "x");
    ASSERT_TRUE(prefs.Save());
    EXPECT_FALSE(prefs.dirty());
    EXPECT_FALSE(fs::exists(dir.path / "prefs.json.tmp")) << "the temporary file is renamed into place";
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    // Owner may read and write; group and others get nothing.
    EXPECT_EQ(st.st_mode & 0777, 0600);

    // A save that cannot finish leaves the previous file whole.
    auto before = [&] {
        std::ifstream in(file);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }();
    fs::create_directory(dir.path / "prefs.json.tmp");  // the temporary file cannot be written
    prefs.SetString("token", "y");
    LogCapture capture;
    EXPECT_FALSE(prefs.Save());
    // The new value "y" is still only in memory, so it must stay marked as unsaved.
    EXPECT_TRUE(prefs.dirty());
    std::ifstream in(file);
    // The file still holds the token "x" from the first save.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), before);
}

TEST(Prefs, ACorruptFileIsSetAsideAndTheAppStartsEmpty) {
    struct Case {
        const char* name;
        const char* text;
    };
    // The cases fail at different steps: truncated text in the parser, an array at the object
    // check, and the last two because no tag and value pair matches.
    for (auto c : {Case{"not json", "{\"a\": {\"t\":"}, Case{"not an object", "[1,2]"},
                   Case{"bad entry", R"({"a":{"t":"i","v":"text"}})"},
                   Case{"unknown type", R"({"a":{"t":"q","v":1}})"}}) {
        TempDir dir;
        {
            // The block closes the stream, so the text is on disk before the world loads it.
            std::ofstream out(dir.path / "prefs.json");
            out << c.text;
        }
        // Must start before the world does, or the warning given while loading would be missed.
        LogCapture capture;
        TestWorld world({.dataDir = dir.path});
        EXPECT_FALSE(world.prefs().HasKey("a")) << c.name;
        EXPECT_EQ(capture.Count(LogLevel::Warning), 1) << c.name;
        int asideCount = 0;
        for (auto& entry : fs::directory_iterator(dir.path)) {
            // Searching backwards from position 0 can match only at the start, which makes this a
            // prefix test.
            if (entry.path().filename().string().rfind("prefs.json.corrupt-", 0) != 0) continue;
            ++asideCount;
            std::ifstream in(entry.path());
            EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), c.text) << "kept, not deleted";
        }
        EXPECT_EQ(asideCount, 1) << c.name;
        // Checked while the world is still alive, before its shutdown could save a new file.
        EXPECT_FALSE(fs::exists(dir.path / "prefs.json")) << c.name;
    }
}
