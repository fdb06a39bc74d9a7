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

TEST(JsonStoreTest, AKilledWriterLeavesTheOldOrTheNewTreeNeverAMix) {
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
                for (std::int64_t gen = StoredGeneration(store) + 1;; ++gen) {
                    if (store.Apply(Generation(gen))) _exit(3);
                    if (write(pipeFd[1], &gen, sizeof gen) != sizeof gen) _exit(4);
                }
            } catch (...) {
                _exit(2);
            }
        }
        close(pipeFd[1]);
        // Let the writer commit a random number of updates, then kill it somewhere in the next.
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
        // Every update the writer reported is kept; at most the one in flight may have landed too.
        EXPECT_GE(stored, committed);
        EXPECT_LE(stored, committed + 1);
        lastSeen = stored;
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
