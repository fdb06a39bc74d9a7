/*
 * Checks the atomic writer on real files in a temporary folder, once for a successful replacement
 * and once for a failure. Results are read back with a separate helper, so ReadWholeFile plays no
 * part.
 */
#include "platform/engine/AtomicFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include "platform/engine/testing/TestWorld.h"

using namespace platform::engine;

namespace {
std::string Read(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}
}  // namespace

TEST(AtomicFile, ReplacesTheFileWithUserOnlyPermissionsAndLeavesNoTemporary) {
    auto dir = platform::engine::testing::TestWorld::MakeTempDir();
    auto file = dir / "sub" / "state.json";
    // The folder "sub" does not exist yet, so this call also has to create it. The second call
    // replaces an existing file.
    ASSERT_TRUE(WritePrivateFileAtomically(file, "one"));
    ASSERT_TRUE(WritePrivateFileAtomically(file, "two"));
    EXPECT_EQ(Read(file), "two");
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    // The mask drops the file type bits and keeps the permissions.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_FALSE(std::filesystem::exists(file.string() + ".tmp"));
    std::filesystem::remove_all(dir);
}

TEST(AtomicFile, AFailedWriteKeepsTheOldFile) {
    auto dir = platform::engine::testing::TestWorld::MakeTempDir();
    auto file = dir / "state.json";
    ASSERT_TRUE(WritePrivateFileAtomically(file, "kept"));
    // The temporary's name is taken by a folder, so the write cannot happen.
    std::filesystem::create_directory(file.string() + ".tmp");
    // Opening a folder for writing fails, so the function returns before it touches the old file.
    EXPECT_FALSE(WritePrivateFileAtomically(file, "lost"));
    EXPECT_EQ(Read(file), "kept");
    std::filesystem::remove_all(dir);
}
