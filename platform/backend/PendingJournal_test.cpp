/*
 * Checks that sequence numbers and the installation id outlive removals and a reopening, and that
 * a client whose journal cannot be opened fails its writes with the reason. The first test drives
 * the journal directly on a file in a temporary folder; the second goes through a whole client
 * against a loopback server.
 */
#include "platform/backend/PendingJournal.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/backend/testing/RemoteBackendTesting.h"

namespace platform::backend {
namespace {

struct JournalTest : ::testing::Test {
    std::filesystem::path dir = engine::testing::TestWorld::MakeTempDir();
    std::filesystem::path file = dir / "pending.sqlite";
    // The error_code overload reports a failure instead of throwing it: an exception leaving a
    // destructor would end the test program.
    ~JournalTest() override {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};

TEST_F(JournalTest, NumbersAreNeverGivenTwiceAndTheInstallationStaysAcrossReopens) {
    std::string installation;
    std::int64_t last = 0;
    {
        PendingJournal journal(file);
        installation = journal.installation();
        EXPECT_EQ(installation.size(), 32u);
        auto a = journal.Append("u1", {{"op", "Set"}});
        auto b = journal.Append("u2", {{"op", "Remove"}});
        last = journal.Append("u1", {{"op", "Update"}});
        EXPECT_LT(a, b);
        EXPECT_LT(b, last);
        // The newest entry goes first: its number must still not come back.
        journal.Remove(last);
        journal.Remove(a);
        EXPECT_EQ(journal.CountOf("u1"), 0u);
        EXPECT_EQ(journal.CountOf("u2"), 1u);
    }
    // Only b's entry is left in the file, so numbering on from the highest remaining row could
    // give `last` out again.
    PendingJournal again(file);
    EXPECT_EQ(again.installation(), installation);
    EXPECT_GT(again.Append("u1", {{"op", "Set"}}), last);
    auto entries = again.EntriesOf("u1");
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].request["op"], "Set");
    // u2's entry from before the reopening and the one just appended.
    EXPECT_EQ(again.Count(), 2u);
}

TEST_F(JournalTest, AnUnusableJournalFailsEveryWriteWithItsReason) {
    testing::LoopbackServer server;
    // The journal's place is taken by a folder, then by a file that is not a database.
    for (bool folder : {true, false}) {
        SCOPED_TRACE(folder ? "a folder" : "not a database");
        auto data = dir / (folder ? "folder" : "text");
        std::filesystem::create_directories(data / "backend");
        // Neither can be opened as a database: a folder is no file, and 4096 times 'x' lacks
        // SQLite's header.
        if (folder)
            std::filesystem::create_directories(data / "backend" / RemoteDatabase::kJournalFile);
        else
            std::ofstream(data / "backend" / RemoteDatabase::kJournalFile) << std::string(4096, 'x');
        testing::RemoteClient client(server, data);
        auto check = client.backend->CheckAndFixDependencies();
        auto write = client.db().Child("Players/x/Currencies/Coins").Set(1);
        ASSERT_TRUE(client.Await(write));
        EXPECT_TRUE(write.IsFailed());
        // rfind from position 0 matches at the start only, so this tests the prefix and leaves the
        // rest free.
        EXPECT_EQ(write.Failure().message.rfind("database unavailable", 0), 0u) << write.Failure().message;
        ASSERT_TRUE(client.Await(check));
        EXPECT_EQ(check.Result(), DependencyStatus::UnavailableOther);
    }
}

}  // namespace
}  // namespace platform::backend
