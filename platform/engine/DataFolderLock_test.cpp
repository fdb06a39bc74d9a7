/*
 * Checks the folder lock on real temporary folders: exclusion between two holders, refusal of a
 * plain file, and recovery when a folder occupies the lock file's path. In each test the temporary
 * folder is declared before the locks, so they are released before it is deleted.
 */
#include "platform/engine/DataFolderLock.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/engine/testing/TestWorld.h"

using namespace platform::engine;
namespace fs = std::filesystem;

namespace {
struct TempDir {
    fs::path path = platform::engine::testing::TestWorld::MakeTempDir();
    ~TempDir() { fs::remove_all(path); }
};
}  // namespace

TEST(DataFolderLock, OneHolderAtATimeAndTheFolderIsFreeOnceItGoes) {
    TempDir dir;
    const auto folder = dir.path / "data";
    {
        DataFolderLock first;
        ASSERT_EQ(first.Acquire(folder), DataFolderLockResult::Held);
        EXPECT_TRUE(fs::is_directory(folder)) << "made when missing";
        // The lock belongs to the opened file, not the process, so a second object in the same
        // process is refused like another app.
        DataFolderLock second;
        std::string why;
        EXPECT_EQ(second.Acquire(folder, &why), DataFolderLockResult::InUse);
        EXPECT_FALSE(second.held());
    }
    // Both earlier objects have gone at the end of the block, and the lock with them.
    DataFolderLock later;
    EXPECT_EQ(later.Acquire(folder), DataFolderLockResult::Held);
}

TEST(DataFolderLock, AFileNamedAsTheFolderIsNotAFolderAndStaysAsItIs) {
    TempDir dir;
    const auto file = dir.path / "data";
    // The temporary stream closes at the end of this statement, so the text is on disk before
    // Acquire looks.
    std::ofstream(file) << "a file";
    DataFolderLock lock;
    std::string why;
    EXPECT_EQ(lock.Acquire(file, &why), DataFolderLockResult::NotAFolder);
    EXPECT_FALSE(why.empty());
    std::ifstream in(file);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "a file");
}

TEST(DataFolderLock, AFolderInTheLockFilesPlaceIsSetAsideNotTakenForAnotherGame) {
    TempDir dir;
    // The nested folder marks this one, so the check below can tell that it was moved whole.
    fs::create_directories(dir.path / DataFolderLock::kFileName / "inside");
    DataFolderLock lock;
    ASSERT_EQ(lock.Acquire(dir.path), DataFolderLockResult::Held);
    EXPECT_TRUE(fs::is_regular_file(dir.path / DataFolderLock::kFileName));
    int aside = 0;
    for (auto& entry : fs::directory_iterator(dir.path))
        aside += entry.path().filename().string().starts_with(std::string(DataFolderLock::kFileName) +
                                                              ".corrupt-") &&
                 fs::is_directory(entry.path() / "inside");
    // Exactly one: the new lock file lacks the ".corrupt-" suffix and is not counted.
    EXPECT_EQ(aside, 1);
}
