#include <gtest/gtest.h>
#include <pqxx/pqxx>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/backend/DatabaseCore.h"
#include "platform/backend/PgAccountStore.h"
#include "platform/backend/PgChangeFeed.h"
#include "platform/backend/Secrets.h"
#include "platform/backend/testing/PgOutage.h"
#include "platform/backend/testing/PgServer.h"
#include "platform/backend/testing/RemoteBackendTesting.h"

namespace platform::backend {
namespace {

using testing::LoopbackServer;
using testing::PgOutage;
using testing::RemoteClient;

std::vector<DbWrite> Coins(const std::string& uid, int value) {
    return {{*DbPath::Parse("Players/" + uid + "/Currencies/Coins"), value}};
}

// A write the store could not take is sent again; one numbered after it that arrives first (sent
// before the answer came back) must not be applied, or the earlier one would then be taken for a
// copy of something applied and silently dropped.
TEST(StoreOutage, AWriteNumberedAfterOneTheStoreLostWaitsForIt) {
    std::string url;
    TRUCO_PG_DATABASE(url);
    PgOutage outage(truco_pg_server_, url);
    DatabaseCore core(StoreLocation::Postgres(url));
    const auto who = Identity::Account("a");
    const auto mark = [](std::int64_t seq) { return JsonStore::SequenceMark{"device/a", seq}; };
    ASSERT_EQ(core.Apply(who, Coins("a", 1)), std::nullopt);
    {
        auto m = mark(1);
        ASSERT_EQ(core.Apply(who, Coins("a", 1), &m), std::nullopt);
    }
    outage.Away(true);
    auto second = mark(2);
    auto lost = core.Apply(who, Coins("a", 2), &second);
    ASSERT_TRUE(lost && lost->storeFailed()) << (lost ? lost->text : "committed");
    outage.Away(false);

    auto third = mark(3);
    auto early = core.Apply(who, Coins("a", 3), &third);
    ASSERT_TRUE(early && early->storeFailed()) << (early ? early->text : "committed");
    EXPECT_EQ(core.store()->AppliedSequence("device/a"), 1);
    // In their order they go through, each applied.
    EXPECT_EQ(core.Apply(who, Coins("a", 2), &second), std::nullopt);
    EXPECT_EQ(core.Apply(who, Coins("a", 3), &third), std::nullopt);
    EXPECT_EQ(core.store()->AppliedSequence("device/a"), 3);
    // Another writer was never held.
    auto other = JsonStore::SequenceMark{"other/a", 7};
    EXPECT_EQ(core.Apply(who, Coins("a", 4), &other), std::nullopt);
}

// After a lost connection both feeds listen again and catch up on what they could not hear: the
// change feed says anything may have changed, the token feed reads its table again.
TEST(StoreOutage, TheFeedsListenAgainAndCatchUpOnceTheDatabaseIsBack) {
    std::string url;
    TRUCO_PG_DATABASE(url);
    PgOutage outage(truco_pg_server_, url);
    std::mutex mutex;
    std::vector<std::vector<DbPath>> reports;
    PgChangeFeed changes(url, [&](std::vector<DbPath> paths) {
        std::lock_guard lock(mutex);
        reports.push_back(std::move(paths));
    });
    auto reported = [&](const std::vector<DbPath>& paths) {
        std::lock_guard lock(mutex);
        return std::find(reports.begin(), reports.end(), paths) != reports.end();
    };
    // Another process's statements, on a connection of their own.
    auto elsewhere = [&url](const std::string& sql) {
        pqxx::connection c(url);
        pqxx::nontransaction(c).exec(sql);
    };
    const std::vector<DbPath> written = {*DbPath::Parse("Players/b/Level")};
    // Another process's write, told until the feed hears it.
    auto heard = [&] {
        int checks = 0;
        return engine::testing::WaitUntil([&] {
            if (checks++ % 50 == 0)
                elsewhere("SELECT pg_notify('" + std::string(PgChangeFeed::kChannel) +
                          "', E'elsewhere\\nPlayers/b/Level')");
            return reported(written);
        });
    };
    ASSERT_TRUE(heard());

    PgAccountStore accounts(url, "process-a");
    auto registry = std::make_shared<IdTokenRegistry>();
    PgIdTokenFeed tokens(url, registry, "process-b");
    std::string token = IdTokenRegistry().Issue("ana", 3600);
    accounts.PublishIdToken(secrets::TokenHash(token), "ana", registry->Now() + 3600, registry->Now());
    ASSERT_TRUE(engine::testing::WaitUntil([&] { return registry->UidOf(token).has_value(); }));
    // Gone without a notification: only a read of the table tells.
    elsewhere("DELETE FROM id_token");
    std::uint64_t cursor = 0;
    EXPECT_TRUE(registry->RevokedSince(cursor).empty());

    outage.Away(true);
    outage.Away(false);
    ASSERT_TRUE(engine::testing::WaitUntil([&] { return reported({}); }));
    {
        std::lock_guard lock(mutex);
        reports.clear();
    }
    EXPECT_TRUE(heard());
    ASSERT_TRUE(engine::testing::WaitUntil([&] { return !registry->UidOf(token); }));
    EXPECT_EQ(registry->RevokedSince(cursor), std::vector<std::string>{"ana"});
}

// A player signed in on a server whose records are a database of the test server that can be
// taken away.
struct StoreOutageRemote : ::testing::Test {
    void SetUp() override {
        std::string url;
        TRUCO_PG_DATABASE(url);
        outage = std::make_unique<PgOutage>(truco_pg_server_, url);
        auto settings = LoopbackServer::Settings(dir / "server-root");
        settings.recordStore = url;
        server = std::make_unique<LoopbackServer>(settings);
        a = std::make_unique<RemoteClient>(*server, dir / "device");
        ASSERT_TRUE(a->AwaitReady());
        auto task = a->auth().SignInAnonymously();
        ASSERT_TRUE(a->Await(task));
        ASSERT_TRUE(task.IsCompleted()) << task.Failure().message;
        uid = task.Result()->Uid();
    }
    void TearDown() override {
        a.reset();
        server.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    // Half a simulated second for the client at a time, with real time for the server's answers
    // in between.
    bool RunUntil(const std::function<bool()>& done) {
        return engine::testing::WaitUntil([&] {
            a->world.RunFrames(30);
            elapsed += 30 * a->world.frameDelta();
            return done();
        });
    }

    std::filesystem::path dir = engine::testing::TestWorld::MakeTempDir();
    std::unique_ptr<PgOutage> outage;
    std::unique_ptr<LoopbackServer> server;
    std::unique_ptr<RemoteClient> a;
    std::string uid;
    double elapsed = 0;  // simulated seconds run by RunUntil
};

// The player's writes while the server's database is away are kept on the device, not dropped as
// refused, and reach the database in their order once it is back.
TEST_F(StoreOutageRemote, WritesMadeWhileTheDatabaseIsAwayAreSavedInOrderOnceItIsBack) {
    const std::string coins = "Players/" + uid + "/Currencies/Coins";
    ASSERT_TRUE(a->Await(a->db().Child(coins).Set(1)));

    outage->Away(true);
    std::vector<Task<void>> writes = {a->db().Child(coins).Set(2), a->db().Child(coins).Set(3)};
    auto& remote = a->backend->remoteDatabase();
    // Refused by the store at least once each, and still waiting.
    ASSERT_TRUE(RunUntil([&] { return elapsed > 60; }));
    for (auto& w : writes) EXPECT_FALSE(w.IsDone()) << (w.IsFailed() ? w.Failure().message : "");
    EXPECT_EQ(remote.pendingCount(), 2u);

    outage->Away(false);
    for (auto& w : writes) {
        ASSERT_TRUE(RunUntil([&] { return w.IsDone(); }));
        EXPECT_TRUE(w.IsCompleted()) << w.Failure().message;
    }
    EXPECT_EQ(remote.pendingCount(), 0u);
    auto read = a->db().Child(coins).Get();
    ASSERT_TRUE(a->Await(read));
    EXPECT_EQ(read.Result().Value(), 3);
}

// A write the store keeps failing is given up in the end (and said so), so it cannot hold up the
// player's later writes for ever.
TEST_F(StoreOutageRemote, AWriteTheStoreKeepsFailingIsGivenUpInTheEnd) {
    outage->Away(true);
    auto write = a->db().Child("Players/" + uid + "/Currencies/Coins").Set(5);
    ASSERT_TRUE(RunUntil([&] { return write.IsDone(); }));
    EXPECT_TRUE(write.IsFailed());
    // Not before many minutes of tries.
    EXPECT_GT(elapsed, 10 * 60);
    EXPECT_EQ(a->backend->remoteDatabase().pendingCount(), 0u);
    outage->Away(false);
}

}  // namespace
}  // namespace platform::backend
