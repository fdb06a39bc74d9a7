#include "platform/backend/JsonStore.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <random>

#include "platform/engine/testing/TestWorld.h"

namespace platform::backend {
namespace {

constexpr int kLeaves = 112;

std::vector<DbWrite> Generation(std::int64_t gen) {
    std::vector<DbWrite> writes;
    for (int i = 0; i < kLeaves; ++i)
        writes.push_back(
            {*DbPath::Parse("Players/u/R" + std::to_string(i % 7) + "/" + std::to_string(i)), gen});
    writes.push_back({*DbPath::Parse("Players/u/Gen"), gen});
    return writes;
}

// The generation every leaf holds, or -1 when the leaves disagree (a half-applied update).
std::int64_t StoredGeneration(JsonStore& store) {
    Json tree = store.Read(*DbPath::Parse("Players/u"));
    if (tree.is_null()) return 0;
    std::int64_t gen = tree["Gen"].get<std::int64_t>();
    int count = 0;
    for (auto& [group, leaves] : tree.items()) {
        if (group == "Gen") continue;
        for (auto& [key, value] : leaves.items()) {
            ++count;
            if (value.get<std::int64_t>() != gen) return -1;
        }
    }
    return count == kLeaves ? gen : -1;
}

// A writer that reports each update once it is committed, killed at random moments, over
// `perCommit` updates a commit (1: each its own transaction; more: a group).
void KillWriterRepeatedly(int perCommit) {
    auto dir = engine::testing::TestWorld::MakeTempDir();
    auto file = dir / "store.sqlite";
    std::mt19937 random(20240611);
    std::int64_t lastSeen = 0;
    for (int round = 0; round < 40; ++round) {
        int pipeFd[2];
        ASSERT_EQ(pipe(pipeFd), 0);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(pipeFd[0]);
            try {
                JsonStore store(file);
                for (std::int64_t gen = StoredGeneration(store) + 1;; gen += perCommit) {
                    if (perCommit > 1) store.BeginGroup();
                    for (int i = 0; i < perCommit; ++i)
                        if (store.Apply(Generation(gen + i))) _exit(3);
                    if (perCommit > 1 && store.CommitGroup()) _exit(5);
                    std::int64_t acknowledged = gen + perCommit - 1;
                    if (write(pipeFd[1], &acknowledged, sizeof acknowledged) != sizeof acknowledged) _exit(4);
                }
            } catch (...) {
                _exit(2);
            }
        }
        close(pipeFd[1]);
        // Let the writer commit a random number of times, then kill it somewhere in the next.
        int commits = static_cast<int>(random() % 4);
        std::int64_t committed = lastSeen;
        for (int i = 0; i < commits; ++i)
            if (read(pipeFd[0], &committed, sizeof committed) != sizeof committed) break;
        volatile unsigned sink = 0;
        for (unsigned spin = random() % 2000000; spin > 0; --spin) sink = spin;
        (void)sink;
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        std::int64_t gen = 0;
        while (read(pipeFd[0], &gen, sizeof gen) == sizeof gen) committed = gen;
        close(pipeFd[0]);
        ASSERT_TRUE(WIFSIGNALED(status)) << "writer ended by itself with " << WEXITSTATUS(status);

        JsonStore store(file);
        std::int64_t stored = StoredGeneration(store);
        ASSERT_NE(stored, -1) << "half-applied update after round " << round;
        // Every update the writer reported is kept; at most the commit in flight may have landed too.
        EXPECT_GE(stored, committed);
        EXPECT_LE(stored, committed + perCommit);
        // A group lands whole or not at all.
        EXPECT_EQ((stored - lastSeen) % perCommit, 0) << "round " << round;
        lastSeen = stored;
    }
    std::filesystem::remove_all(dir);
}

TEST(JsonStoreTest, AKilledWriterLeavesTheOldOrTheNewTreeNeverAMix) {
    KillWriterRepeatedly(1);
}

TEST(JsonStoreTest, AKilledWriterKeepsEveryCommittedGroupWholeAndNoPartOfTheNext) {
    KillWriterRepeatedly(5);
}

TEST(JsonStoreTest, AGroupCommitsItsUpdatesTogetherAndARefusedOneIsUndoneAlone) {
    auto dir = engine::testing::TestWorld::MakeTempDir();
    {
        JsonStore store(dir / "s.sqlite", true);
        auto leaf = [](const char* path) { return *DbPath::Parse(path); };
        auto refuse = [](const DbPath&, const Json&, const Json&) {
            return std::optional<std::string>("no");
        };
        std::uint64_t before = store.commitCount();
        store.BeginGroup();
        EXPECT_FALSE(store.Apply({{leaf("a/x"), 1}}));
        EXPECT_EQ(store.Apply({{leaf("a/x"), 2}, {leaf("b/y"), 2}}, {leaf("a")}, refuse), "no");
        JsonStore::SequenceMark mark{"w", 3};
        EXPECT_FALSE(store.Apply({{leaf("b/y"), 3}}, {}, {}, &mark));
        EXPECT_EQ(store.commitCount(), before);
        EXPECT_EQ(store.CommitGroup(), std::nullopt);
        EXPECT_EQ(store.commitCount(), before + 1);
        EXPECT_EQ(store.Read(leaf("a/x")), 1);
        EXPECT_EQ(store.Read(leaf("b/y")), 3);
        EXPECT_EQ(store.AppliedSequence("w"), 3);
        EXPECT_FALSE(store.grouping());
        // Alone again: one commit each.
        EXPECT_FALSE(store.Apply({{leaf("a/x"), 4}}));
        EXPECT_EQ(store.commitCount(), before + 2);
    }
    {
        JsonStore reopened(dir / "s.sqlite");
        EXPECT_EQ(reopened.Read(*DbPath::Parse("a/x")), 4);
    }
    std::filesystem::remove_all(dir);
}

TEST(JsonStoreTest, AReadPastItsBoundIsRefused) {
    auto dir = engine::testing::TestWorld::MakeTempDir();
    {
        JsonStore store(dir / "s.sqlite");
        ASSERT_FALSE(store.Apply(Generation(12345)));
        auto node = *DbPath::Parse("Players/u");
        std::size_t whole = store.Read(node).dump().size();
        EXPECT_NO_THROW(store.Read(node, whole));
        EXPECT_THROW(store.Read(node, whole / 2), ReadTooLarge);
        EXPECT_THROW(store.Read(DbPath(), whole / 2), ReadTooLarge);
        EXPECT_THROW(store.Read(*DbPath::Parse("Players/u/Gen"), 2), ReadTooLarge);
        // The store is still good for reads and writes afterwards.
        EXPECT_FALSE(store.Apply(Generation(2)));
        EXPECT_EQ(StoredGeneration(store), 2);
    }
    std::filesystem::remove_all(dir);
}

TEST(JsonStoreTest, ACheckFailureRollsBackEveryWrite) {
    auto dir = engine::testing::TestWorld::MakeTempDir();
    {
        JsonStore store(dir / "s.sqlite");
        ASSERT_FALSE(store.Apply(Generation(1)));
        auto guarded = std::vector<DbPath>{*DbPath::Parse("Players/u/Gen")};
        auto error =
            store.Apply(Generation(2), guarded, [](const DbPath&, const Json& before, const Json& after) {
                EXPECT_EQ(before, 1);
                EXPECT_EQ(after, 2);
                return std::optional<std::string>("refused");
            });
        EXPECT_EQ(error, "refused");
        EXPECT_EQ(StoredGeneration(store), 1);
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace platform::backend
