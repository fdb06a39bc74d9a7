/*
 * Grows one account's node until it is too big to read, then keeps asking for it while a second
 * account times small reads of its own. All traffic goes through BackendWireClient: sign in, fill,
 * one checked read, then a three-second loop on a single thread that serves the readers and the
 * timed probe in turn. Whether the filling ran to its end decides which checks on the big node
 * apply.
 */
#include "testing/BackendStoreAttacks.h"

#include <gtest/gtest.h>
#include <poll.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "testing/BackendWireClient.h"

namespace truco_server_testing {
namespace {
using Json = BackendWireClient::Json;
using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

// A null answer, as Ask returns on a timeout or a lost connection, counts as not ok; value() would
// throw on it.
bool Ok(const Json& answer) {
    return answer.is_object() && answer.value("ok", false);
}
}  // namespace

void LargeReadsOfOneAccount(int backendPort, std::uint32_t seed) {
    std::mt19937 rng(seed);
    // The last byte falls between 2 and 201. The third is 77 here and 78 for the good client, so
    // the two never share an address.
    const std::string attackerAddress = "127.0.77." + std::to_string(2 + rng() % 200);
    BackendWireClient owner(backendPort, attackerAddress);
    ASSERT_TRUE(owner.Hello());
    auto account = owner.SignInAnonymously();
    std::string uid = account.uid;
    ASSERT_FALSE(uid.empty());
    ASSERT_FALSE(account.session.empty());
    const std::string node = "Players/" + uid;
    // Keyed children the content rules allow, 500 to an update: about 370 KB of rows, unless a
    // quota stops it first.
    constexpr int kUpdates = 24, kPerUpdate = 500;
    // Goes false at the first refused update, which ends the loop; the checks that need an
    // oversized node are then skipped.
    bool filled = true;
    for (int u = 0; u < kUpdates && filled; ++u) {
        Json values = Json::object();
        // The key number runs on across updates, so the second update starts at k500 and no key is
        // written twice; 24 updates make 12000 children.
        for (int i = 0; i < kPerUpdate; ++i)
            values["Avatar/k" + std::to_string(u * kPerUpdate + i) + "/AvatarID"] =
                static_cast<std::int32_t>(rng() & 0x7FFFFFFF);
        auto answer = owner.Ask({{"op", "Update"}, {"query", {{"path", node}}}, {"values", values}}, 60);
        ASSERT_TRUE(answer.is_object()) << "no answer to a write";
        filled = Ok(answer);
    }
    auto whole = owner.Ask({{"op", "Get"}, {"query", {{"path", node}}}}, 60);
    if (filled) {
        ASSERT_FALSE(Ok(whole)) << "a node past the read bound was read whole";
        EXPECT_NE(whole.value("message", "").find("too large"), std::string::npos) << whole.dump();
    }

    BackendWireClient good(backendPort, "127.0.78." + std::to_string(2 + rng() % 200));
    ASSERT_TRUE(good.Hello());
    std::string goodUid = good.SignInAnonymously().uid;
    ASSERT_FALSE(goodUid.empty());
    ASSERT_TRUE(Ok(good.Ask(
        {{"op", "Set"}, {"query", {{"path", "Players/" + goodUid + "/User/Level"}}}, {"value", 3}})));

    // The flood: each connection keeps a few whole-node reads waiting, sent again as answered.
    constexpr int kReaders = 8, kInFlight = 4;
    std::vector<std::unique_ptr<BackendWireClient>> readers;
    for (int i = 0; i < kReaders; ++i) {
        auto c = std::make_unique<BackendWireClient>(backendPort, attackerAddress);
        ASSERT_TRUE(c->Hello());
        // The owner's session makes each connection the owner.
        ASSERT_TRUE(Ok(c->Ask({{"op", "Resume"}, {"session", account.session}})));
        readers.push_back(std::move(c));
    }
    const Json get = {{"op", "Get"}, {"query", {{"path", node}}}};
    for (auto& c : readers)
        for (int k = 0; k < kInFlight; ++k) c->Send(get);
    std::vector<double> samples;
    std::size_t bigAnswers = 0, bigRead = 0;
    auto end = Clock::now() + std::chrono::seconds(3);
    auto nextProbe = Clock::now();
    while (Clock::now() < end) {
        std::vector<pollfd> fds;
        for (auto& c : readers) fds.push_back({c->fd(), POLLIN, 0});
        // The 2 ms wait keeps the loop from spinning yet lets a probe start close to its time. The
        // result is not needed, because each reader is polled below anyway.
        poll(fds.data(), fds.size(), 2);
        for (auto& c : readers) {
            c->Poll();
            for (auto id : c->TakeAnswered()) {
                auto answer = c->TakeAnswer(id);
                ++bigAnswers;
                if (answer && Ok(*answer)) ++bigRead;
                c->Send(get);
            }
        }
        if (Clock::now() >= nextProbe) {
            // Ask blocks until the answer is in, so a sample is the whole round trip; answers to
            // the readers wait in their sockets meanwhile.
            auto t0 = Clock::now();
            auto answer =
                good.Ask({{"op", "Get"}, {"query", {{"path", "Players/" + goodUid + "/User"}}}}, 10);
            samples.push_back(Seconds(Clock::now() - t0));
            EXPECT_TRUE(Ok(answer)) << answer.dump();
            // Within the good client's own request rate.
            nextProbe = Clock::now() + std::chrono::milliseconds(25);
        }
    }
    ASSERT_FALSE(samples.empty());
    std::sort(samples.begin(), samples.end());
    // The index stays below size() for any non-empty list: 120 samples give 118, the second
    // largest, and 100 or fewer give the largest.
    double p99 = samples[samples.size() * 99 / 100];
#ifdef NDEBUG
    EXPECT_LT(p99, 0.050) << samples.size() << " reads, longest " << samples.back() * 1000 << " ms";
#else
    // Unoptimised or instrumented, the server's own parse and encode of a read shows here on a
    // loaded machine; a good read held a second behind another account's would be a fault anywhere.
    EXPECT_LT(p99, 1.0) << samples.size() << " reads, longest " << samples.back() * 1000 << " ms";
#endif
    EXPECT_LT(samples.back(), 5.0);
    EXPECT_GT(bigAnswers, 0u);
    if (filled) {
        EXPECT_EQ(bigRead, 0u) << "nobody may read a node past the bound";
    }
    std::printf("large reads: %zu refused meanwhile; a good read's p99 %.1f ms, longest %.1f ms\n",
                bigAnswers, p99 * 1000, samples.back() * 1000);
}

}  // namespace truco_server_testing
