#include "platform/backend/JsonStore.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <random>
#include <thread>

#include "platform/backend/StoreFile.h"
#include "platform/backend/testing/OnEachStore.h"
#include "platform/backend/testing/PgServer.h"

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

// Each case runs on both stores: a SQLite file, and a database of a PostgreSQL server of the
// test program's own.
class JsonStoreTest : public testing::OnEachStore {
  protected:
    StoreLocation location() { return Location("s.sqlite"); }
    std::unique_ptr<JsonStore> Open(bool durable = false) { return OpenJsonStore(location(), durable); }
};

// A writer that reports each update once it is committed, killed at random moments, over
// `perCommit` updates a commit (1: each its own transaction; more: a group).
void KillWriterRepeatedly(const StoreLocation& location, int perCommit) {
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
                auto store = OpenJsonStore(location);
                for (std::int64_t gen = StoredGeneration(*store) + 1;; gen += perCommit) {
                    if (perCommit > 1) store->BeginGroup();
                    for (int i = 0; i < perCommit; ++i)
                        if (store->Apply(Generation(gen + i))) _exit(3);
                    if (perCommit > 1 && store->CommitGroup()) _exit(5);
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

        auto store = OpenJsonStore(location);
        std::int64_t stored = StoredGeneration(*store);
        ASSERT_NE(stored, -1) << "half-applied update after round " << round;
        // Every update the writer reported is kept; at most the commit in flight may have landed too.
        EXPECT_GE(stored, committed);
        EXPECT_LE(stored, committed + perCommit);
        // A group lands whole or not at all.
        EXPECT_EQ((stored - lastSeen) % perCommit, 0) << "round " << round;
        lastSeen = stored;
    }
}

TEST_P(JsonStoreTest, AKilledWriterLeavesTheOldOrTheNewTreeNeverAMix) {
    KillWriterRepeatedly(location(), 1);
}

TEST_P(JsonStoreTest, AKilledWriterKeepsEveryCommittedGroupWholeAndNoPartOfTheNext) {
    KillWriterRepeatedly(location(), 5);
}

TEST_P(JsonStoreTest, AGroupCommitsItsUpdatesTogetherAndARefusedOneIsUndoneAlone) {
    {
        auto opened = Open(true);
        JsonStore& store = *opened;
        auto leaf = [](const char* path) { return *DbPath::Parse(path); };
        auto refuse = [](const DbPath&, const Json&, const Json&) {
            return std::optional<std::string>("no");
        };
        std::uint64_t before = store.commitCount();
        store.BeginGroup();
        EXPECT_FALSE(store.Apply({{leaf("a/x"), 1}}));
        EXPECT_EQ(store.Apply({{leaf("a/x"), 2}, {leaf("b/y"), 2}}, {leaf("a")}, refuse),
                  WriteFailure::Refusal("no"));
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
        auto reopened = Open();
        EXPECT_EQ(reopened->Read(*DbPath::Parse("a/x")), 4);
    }
}

TEST_P(JsonStoreTest, AReadPastItsBoundIsRefused) {
    {
        auto opened = Open();
        JsonStore& store = *opened;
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
}

// The check's refusal is a refusal whatever its words, one that reads like the store's own failure
// too: the writer is not told to send it again.
TEST_P(JsonStoreTest, ACheckFailureRollsBackEveryWrite) {
    auto opened = Open();
    JsonStore& store = *opened;
    ASSERT_FALSE(store.Apply(Generation(1)));
    auto guarded = std::vector<DbPath>{*DbPath::Parse("Players/u/Gen")};
    for (std::string why : {"refused", "database write failed: not by these rules"}) {
        auto error =
            store.Apply(Generation(2), guarded, [&](const DbPath&, const Json& before, const Json& after) {
                EXPECT_EQ(before, 1);
                EXPECT_EQ(after, 2);
                return std::optional<std::string>(why);
            });
        EXPECT_EQ(error, WriteFailure::Refusal(why)) << (error ? error->text : "committed");
        EXPECT_EQ(StoredGeneration(store), 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Stores, JsonStoreTest, testing::EachStore(), testing::StoreName());

// Several backend processes on one database: each store here is one process's connection.
TEST(PgStoreTest, TwoWritersSettingOneNodeNeverLeaveAMixAndNeverFail) {
    std::string url;
    TRUCO_PG_DATABASE(url);
    auto node = *DbPath::Parse("Players/p");
    std::atomic<int> failures{0};
    auto writer = [&](const char* first, const char* second) {
        auto store = OpenJsonStore(StoreLocation::Postgres(url), true);
        for (int i = 0; i < 60; ++i) {
            Json value = {{first, i}, {second, i}};
            // The node as the check sees it is this update's whole value: nothing of the other's.
            auto failure =
                store->Apply({{node, value}}, {node}, [&](const DbPath&, const Json&, const Json& after) {
                    return after == value ? std::nullopt
                                          : std::optional<std::string>("mixed: " + after.dump());
                });
            if (failure) {
                ADD_FAILURE() << failure->text;
                ++failures;
            }
        }
    };
    std::thread a(writer, "a", "b"), b(writer, "c", "d");
    a.join();
    b.join();
    EXPECT_EQ(failures.load(), 0);
    Json stored = OpenJsonStore(StoreLocation::Postgres(url))->Read(node);
    EXPECT_TRUE(stored == Json({{"a", 59}, {"b", 59}}) || stored == Json({{"c", 59}, {"d", 59}}))
        << stored.dump();
}

TEST(PgStoreTest, GroupsTakingNodesInOppositeOrdersNeitherDeadlockNorLoseAWrite) {
    std::string url;
    TRUCO_PG_DATABASE(url);
    auto x = *DbPath::Parse("Players/x"), y = *DbPath::Parse("Players/y");
    constexpr int kRounds = 40;
    auto writer = [&](std::string who, DbPath first, DbPath second) {
        auto store = OpenJsonStore(StoreLocation::Postgres(url), true);
        auto under = [&](const DbPath& node) { return *DbPath::Parse(node.ToString() + "/" + who); };
        for (int i = 0; i < kRounds; ++i) {
            store->BeginGroup();
            EXPECT_EQ(store->Apply({{under(first), i}}, {first}), std::nullopt);
            EXPECT_EQ(store->Apply({{under(second), i}}, {second}), std::nullopt);
            EXPECT_EQ(store->CommitGroup(), std::nullopt);
        }
    };
    std::thread a(writer, "a", x, y), b(writer, "b", y, x);
    a.join();
    b.join();
    auto store = OpenJsonStore(StoreLocation::Postgres(url));
    for (auto& node : {x, y}) EXPECT_EQ(store->Read(node), Json({{"a", kRounds - 1}, {"b", kRounds - 1}}));
}

TEST(PgStoreTest, ABadOrUnreachableServerIsAClearErrorThatKeepsThePasswordSecret) {
    for (const std::string url : {"postgresql://u:s3cret@127.0.0.1:1/none?connect_timeout=5",
                                  "postgresql://u:s3cret@[not-a-host/x"}) {
        try {
            OpenJsonStore(StoreLocation::Postgres(url));
            ADD_FAILURE() << "opened " << url;
        } catch (const StoreOpenError& e) {
            std::string what = e.what();
            EXPECT_EQ(what.find("s3cret"), std::string::npos) << what;
            EXPECT_NE(what.find("postgresql://u:***@"), std::string::npos) << what;
        }
    }
}

TEST(StoreLocationTest, APasswordIsMaskedWhereverTheUrlHoldsIt) {
    struct Case {
        const char* url;
        const char* masked;
    } cases[] = {
        {"postgresql://truco:pw@db:5432/records", "postgresql://truco:***@db:5432/records"},
        {"postgres://truco@db/records?password=pw&sslmode=require",
         "postgres://truco@db/records?password=***&sslmode=require"},
        {"postgresql:///records?host=/run/pg", "postgresql:///records?host=/run/pg"},
        {"postgresql://a:b:c@h/d", "postgresql://a:***@h/d"},
    };
    for (auto& c : cases) EXPECT_EQ(MaskStorePassword(c.url), c.masked) << c.url;
    EXPECT_TRUE(IsPostgresUrl("postgresql://h/d"));
    EXPECT_TRUE(IsPostgresUrl("postgres://h/d"));
    EXPECT_FALSE(IsPostgresUrl("/var/lib/truco/database.sqlite"));
}

}  // namespace
}  // namespace platform::backend
