/*
 * Runs reader threads beside an open writer on each kind of store and checks which jobs may
 * overlap and which data they see. Jobs report through a shared Signals list, and the test thread
 * waits for named entries instead of sleeping. Signals is declared before the readers, whose
 * destructor joins the threads, so no job can outlive the list it writes to.
 */
#include "platform/backend/StoreReaders.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>

#include "platform/backend/testing/OnEachStore.h"

namespace platform::backend {
namespace {
using namespace std::chrono_literals;

// Waits for named events the reader threads signal; a generous bound only keeps a broken build
// from hanging.
struct Signals {
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::string> seen;
    bool open = false;
    void Add(std::string what) {
        std::lock_guard lock(mutex);
        seen.push_back(std::move(what));
        changed.notify_all();
    }
    bool WaitFor(const std::string& what) {
        std::unique_lock lock(mutex);
        // Entries are never taken out, so an event that came before the wait still counts; false
        // means the 60 seconds ran out.
        return changed.wait_for(lock, 60s,
                                [&] { return std::find(seen.begin(), seen.end(), what) != seen.end(); });
    }
    void Open() {
        std::lock_guard lock(mutex);
        open = true;
        changed.notify_all();
    }
    void WaitOpen() {
        std::unique_lock lock(mutex);
        // The bound matters when an ASSERT leaves the test before Open: the readers' destructor
        // joins, and the held job must end by itself.
        changed.wait_for(lock, 60s, [&] { return open; });
    }
    bool Has(const std::string& what) {
        std::lock_guard lock(mutex);
        return std::find(seen.begin(), seen.end(), what) != seen.end();
    }
};

// On both stores: the readers of a SQLite file, and those of a PostgreSQL database.
class StoreReadersTest : public testing::OnEachStore {
  protected:
    StoreLocation location() { return Location("database.sqlite"); }
};

TEST_P(StoreReadersTest, AnAccountHeldUpDoesNotHoldUpAnotherAndRunsOneReadAtATime) {
    auto opened = OpenJsonStore(location(), true);
    JsonStore& writer = *opened;
    ASSERT_FALSE(writer.Apply({{*DbPath::Parse("Players/b/Level"), 7}}));
    Signals signals;
    {
        // With two threads, one is free while a1 holds the other, so a2 would run beside a1 if a
        // free thread were all it needed.
        StoreReaders readers(location(), 2);
        // a's first read stays until the test lets it go; its second waits behind it, not beside it.
        readers.Run("a", [&](JsonStore*, const std::string&) {
            signals.Add("a1 started");
            signals.WaitOpen();
            signals.Add("a1 done");
        });
        readers.Run("a", [&](JsonStore*, const std::string&) {
            signals.Add(signals.Has("a1 done") ? "a2 after a1" : "a2 beside a1");
        });
        ASSERT_TRUE(signals.WaitFor("a1 started"));
        // The writer commits meanwhile; b reads it at once on the other reader.
        writer.BeginGroup();
        // The level was 7 before, so reading 8 shows that the reader sees this commit.
        ASSERT_FALSE(writer.Apply({{*DbPath::Parse("Players/b/Level"), 8}}));
        ASSERT_EQ(writer.CommitGroup(), std::nullopt);
        readers.Run("b", [&](JsonStore* store, const std::string& error) {
            // An ASSERT in a lambda only leaves the lambda; the missing signal then fails the
            // WaitFor below.
            ASSERT_TRUE(store) << error;
            signals.Add("b read " + store->Read(*DbPath::Parse("Players/b/Level")).dump());
        });
        EXPECT_TRUE(signals.WaitFor("b read 8"));
        EXPECT_FALSE(signals.Has("a1 done"));
        signals.Open();
        EXPECT_TRUE(signals.WaitFor("a2 after a1"));
    }
    // Checked after the block, when the readers have joined and no job can still add it.
    EXPECT_FALSE(signals.Has("a2 beside a1"));
}

TEST_P(StoreReadersTest, AReaderSeesTheLastCommitWhileTheWriterHoldsAGroupOpen) {
    auto opened = OpenJsonStore(location(), true);
    JsonStore& writer = *opened;
    ASSERT_FALSE(writer.Apply({{*DbPath::Parse("P/x"), 1}}));
    writer.BeginGroup();
    ASSERT_FALSE(writer.Apply({{*DbPath::Parse("P/x"), 2}}));
    Signals signals;
    {
        StoreReaders readers(location(), 1);
        readers.Run("k", [&](JsonStore* store, const std::string& error) {
            ASSERT_TRUE(store) << error;
            signals.Add(store->Read(*DbPath::Parse("P")).dump());
        });
        // Still 1, not 2: the group stays open until the readers are gone.
        EXPECT_TRUE(signals.WaitFor(R"({"x":1})"));
    }
    EXPECT_EQ(writer.CommitGroup(), std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(Stores, StoreReadersTest, testing::EachStore(), testing::StoreName());

}  // namespace
}  // namespace platform::backend
