/*
 * Checks the per-address limits with hand-picked times: calls that depend on time take it as an
 * argument in seconds, so refills, password windows and pruning are tested without sleeping. Most
 * tests walk the address "a" through a sequence in which later expectations rest on what earlier
 * calls left behind. A second address shows that nothing is shared between addresses. The last
 * test has four threads compete for one bucket instead.
 */
#include "platform/rooms/AddressLimits.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace platform::rooms {
namespace {

// An empty operation bucket is full again after 3 s (3 at 1 a second), an empty byte bucket after
// 10 s (1000 at 100 a second); the expected waits below follow from this.
AddressLimitSettings Small() {
    AddressLimitSettings s;
    s.maxConnections = 2;
    s.opsPerSecond = 1;
    s.opsBurst = 3;
    s.bytesPerSecond = 100;
    s.bytesBurst = 1000;
    return s;
}

TEST(AddressLimits, ConnectionsAreCountedPerAddress) {
    AddressLimits limits(Small());
    EXPECT_TRUE(limits.AddConnection("a", 0));
    EXPECT_TRUE(limits.AddConnection("a", 0));
    EXPECT_FALSE(limits.AddConnection("a", 0));
    EXPECT_TRUE(limits.AddConnection("b", 0));
    EXPECT_EQ(limits.Connections("a"), 2u);
    limits.RemoveConnection("a");
    limits.RemoveConnection("nobody");
    EXPECT_TRUE(limits.AddConnection("a", 0));
}

TEST(AddressLimits, BucketsCountOperationsAndBytesAndOutliveConnections) {
    AddressLimits limits(Small());
    ASSERT_TRUE(limits.AddConnection("a", 0));
    // A refused Take must cost nothing in either bucket: the accepted ones below add up to exactly
    // 3 operations and 1000 bytes, which fits only if both refusals took none.
    EXPECT_FALSE(limits.Take("a", 0, 1, 1001));  // more bytes than the burst
    EXPECT_TRUE(limits.Take("a", 0, 1, 900));
    EXPECT_FALSE(limits.Take("a", 0, 1, 200));  // operations left, bytes not
    EXPECT_TRUE(limits.Take("a", 0, 1, 100));
    EXPECT_TRUE(limits.Take("a", 0, 1, 0));
    EXPECT_FALSE(limits.Take("a", 0, 1, 0));   // three operations
    EXPECT_TRUE(limits.Take("b", 0, 1, 900));  // another address has its own

    // Gone and back: the bucket is as it was, and it is forgotten only once full again.
    limits.RemoveConnection("a");
    limits.Prune(0.5);
    ASSERT_TRUE(limits.AddConnection("a", 0.5));
    // Half an operation has come back by 0.5 s, too little for one; at 1.5 s there are 1.5. A
    // forgotten entry would have started full and let this through.
    EXPECT_FALSE(limits.Take("a", 0.5, 1, 0));
    EXPECT_TRUE(limits.Take("a", 1.5, 1, 0));
    limits.RemoveConnection("a");
    // The operation buckets are full by now, so the byte buckets, at 400 and 500 of 1000, are what
    // keep both entries.
    limits.Prune(4);
    EXPECT_EQ(limits.trackedAddresses(), 2u);  // "a" refills its bytes by 10 s, "b" by 9 s
    limits.Prune(11);
    EXPECT_EQ(limits.trackedAddresses(), 0u);
}

TEST(AddressLimits, ACostPaidAfterwardsPutsTheBucketInDebtUntilItRefills) {
    AddressLimits limits(Small());
    limits.Charge("a", 0, 1600);  // 600 past what the bucket held
    EXPECT_DOUBLE_EQ(limits.DebtSeconds("a", 0), 6);
    EXPECT_FALSE(limits.Take("a", 0, 1, 1));
    EXPECT_TRUE(limits.Take("a", 0, 1, 0)) << "operations that cost no bytes go on";
    EXPECT_DOUBLE_EQ(limits.DebtSeconds("a", 3), 3);
    EXPECT_TRUE(limits.Take("a", 6, 1, 0));
    // The bucket stops at -1000, so the wait is 1000 / 100 = 10 s however large the cost.
    limits.Charge("a", 6, 1e9);  // no deeper than one burst
    EXPECT_DOUBLE_EQ(limits.DebtSeconds("a", 6), 10);
    EXPECT_EQ(limits.DebtSeconds("b", 6), 0);
    EXPECT_TRUE(limits.Take("b", 6, 1, 0));
}

// A caller that waits for the operation bucket before it takes is told how long, and a taker
// beside it only lengthens the wait.
TEST(AddressLimits, OperationsTakenAfterWaitingGoIntoDebtNoDeeperThanABurst) {
    AddressLimits limits(Small());
    EXPECT_EQ(limits.OpsWaitSeconds("a", 0), 0);
    limits.ChargeOps("a", 0, 3);
    // The bucket is at 0, and the wait runs until one whole operation is there, not just until a
    // debt is gone.
    EXPECT_DOUBLE_EQ(limits.OpsWaitSeconds("a", 0), 1);
    EXPECT_DOUBLE_EQ(limits.OpsWaitSeconds("a", 0.25), 0.75);
    limits.ChargeOps("a", 0.25, 1);  // taken beside the waiter
    EXPECT_DOUBLE_EQ(limits.OpsWaitSeconds("a", 0.25), 1.75);
    // Only 0.5 is there at 1.5 s; the refusal takes nothing, so the bucket still reaches 1 at 2 s.
    EXPECT_FALSE(limits.Take("a", 1.5, 1, 0));
    EXPECT_EQ(limits.OpsWaitSeconds("a", 2), 0);
    limits.ChargeOps("a", 2, 1e9);
    EXPECT_DOUBLE_EQ(limits.OpsWaitSeconds("a", 2), 4);
    EXPECT_EQ(limits.OpsWaitSeconds("b", 2), 0) << "another address has its own";
}

TEST(AddressLimits, HeldBytesAreCountedPerAddressAndKeepItsEntry) {
    AddressLimits limits(Small());
    using Held = AddressLimits::Held;
    EXPECT_EQ(limits.Hold("a", Held::Requests, 100, 0), 100u);
    EXPECT_EQ(limits.Hold("a", Held::Requests, 50, 0), 150u);
    EXPECT_EQ(limits.Hold("a", Held::PartialFrames, 7, 0), 7u);
    EXPECT_EQ(limits.Holding("b", Held::Requests), 0u);
    // Nothing was taken from the buckets, so the held bytes alone keep the entry.
    limits.Prune(100);
    EXPECT_EQ(limits.Holding("a", Held::Requests), 150u) << "forgotten while it holds bytes";
    limits.Release("a", Held::Requests, 1000);  // never below nothing
    limits.Release("a", Held::PartialFrames, 7);
    EXPECT_EQ(limits.Holding("a", Held::Requests), 0u);
    limits.Prune(200);
    EXPECT_EQ(limits.trackedAddresses(), 0u);
}

TEST(AddressLimits, PasswordTriesArePerAddressAndRoom) {
    auto s = Small();
    s.passwordTries = 3;
    s.passwordWindow = 10;
    s.passwordDelay = 1;
    s.maxPasswordRoomsPerAddress = 2;
    AddressLimits limits(s);
    using Gate = AddressLimits::PasswordGate;
    EXPECT_EQ(limits.CheckPassword("a", "r", 0), Gate::Open);
    limits.PasswordFailed("a", "r", 0);
    EXPECT_EQ(limits.CheckPassword("a", "r", 0), Gate::Open);
    limits.PasswordFailed("a", "r", 0);
    // The second failure starts the one-second delay; the first did not.
    EXPECT_EQ(limits.CheckPassword("a", "r", 0.9), Gate::Wait);
    EXPECT_EQ(limits.CheckPassword("b", "r", 0.9), Gate::Open);
    EXPECT_EQ(limits.CheckPassword("a", "s", 0.9), Gate::Open);
    EXPECT_EQ(limits.CheckPassword("a", "r", 1), Gate::Open);
    limits.PasswordFailed("a", "r", 1);
    // At 9.9 s the failures at 0, 0 and 1 all lie within the ten-second window, which uses up the
    // three tries.
    EXPECT_EQ(limits.CheckPassword("a", "r", 9.9), Gate::Refused);
    EXPECT_EQ(limits.CheckPassword("a", "r", 10), Gate::Open);  // the first has left the window
    limits.PasswordAccepted("a", "r");
    // Without the reset, the failures at 1 and 10 would count as two and ask for a wait.
    limits.PasswordFailed("a", "r", 10);
    EXPECT_EQ(limits.CheckPassword("a", "r", 10), Gate::Open);  // a success forgot the rest

    // An address guesses at a few rooms at once, no more.
    limits.PasswordFailed("a", "s", 10);
    // Rooms "r" and "s" each hold a failure and fill the two places, so "t" is refused without a
    // try there.
    EXPECT_EQ(limits.CheckPassword("a", "t", 10), Gate::Refused);
    limits.Prune(30);
    EXPECT_EQ(limits.CheckPassword("a", "t", 30), Gate::Open);
}

TEST(AddressLimits, WarningsAreCountedPerAddressAndMinute) {
    auto s = Small();
    s.warningsPerMinute = 2;
    AddressLimits limits(s);
    std::vector<bool> written;
    for (int i = 0; i < 5; ++i) written.push_back(limits.Warn("a", 1).write);
    EXPECT_EQ(written, (std::vector<bool>{true, true, false, false, false}));
    EXPECT_TRUE(limits.Warn("b", 1).write);
    auto next = limits.Warn("a", 61);
    EXPECT_TRUE(next.write);
    EXPECT_EQ(next.heldBack, 3u);
    EXPECT_EQ(limits.Warn("a", 61).heldBack, 0u);  // told once
    limits.Prune(150);
    EXPECT_EQ(limits.trackedAddresses(), 1u);  // "a" warned a minute ago, "b" two
}

TEST(AddressLimits, CoresOnSeveralThreadsShareOneBucket) {
    auto s = Small();
    s.opsBurst = 1000;
    // With no refill exactly 1000 of the 2000 tries may succeed; more would mean two threads spent
    // the same operation.
    s.opsPerSecond = 0;
    AddressLimits limits(s);
    std::atomic<int> taken{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 500; ++i)
                if (limits.Take("a", 0, 1, 0)) ++taken;
        });
    for (auto& t : threads) t.join();
    EXPECT_EQ(taken.load(), 1000);
}

}  // namespace
}  // namespace platform::rooms
