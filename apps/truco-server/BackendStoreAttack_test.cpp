#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <thread>

#include "platform/backend/testing/OnEachStore.h"
#include "platform/backend/testing/PgOutage.h"
#include "platform/backend/testing/PgServer.h"
#include "testing/BackendStoreAttacks.h"
#include "testing/BackendWireClient.h"
#include "testing/ServerProcess.h"

namespace {
using truco_server_testing::BackendWireClient;
using truco_server_testing::ServerProcess;
using Json = BackendWireClient::Json;

std::filesystem::path FreshDir(const std::string& name) {
    auto dir = std::filesystem::temp_directory_path() /
               ("truco-backend-store-" + name + "-" + std::to_string(getpid()));
    std::filesystem::remove_all(dir);
    return dir;
}

// `store`: the records' PostgreSQL database; empty: the SQLite file in `dir`.
std::vector<std::string> Args(const std::filesystem::path& dir, int backendPort = 0,
                              const std::string& store = "") {
    std::vector<std::string> args = {"--bind",
                                     "127.0.0.1",
                                     "--port",
                                     "0",
                                     "--backend-port",
                                     std::to_string(backendPort),
                                     "--backend-data",
                                     dir.string(),
                                     "--backend-commit-delay-ms",
                                     "4"};
    if (!store.empty()) args.insert(args.end(), {"--backend-store", store});
    return args;
}

// The kill runs on each store: the SQLite file, and a PostgreSQL database (which the server's
// death does not touch, so what it acknowledged must be committed there).
class KilledServer : public platform::backend::testing::OnEachStore {};

bool Ok(const Json& answer) {
    return answer.is_object() && answer.value("ok", false);
}

TEST(BackendStoreAttack, LargeReadsOfOneAccountDoNotHoldUpAnother) {
    auto dir = FreshDir("reads");
    ServerProcess server(Args(dir));
    ASSERT_GT(server.WaitForPort(), 0) << server.Output();
    int port = server.PortAfter(ServerProcess::kBackendListening);
    ASSERT_GT(port, 0);
    truco_server_testing::LargeReadsOfOneAccount(port, 20261228);
    EXPECT_TRUE(server.Alive());
    EXPECT_EQ(server.Stop(), 0);
    std::filesystem::remove_all(dir);
}

// Several players write at once on a slow disk, so their updates commit in groups; the server is
// killed while they write. Every write it answered is there after the restart.
TEST_P(KilledServer, KeepsEveryWriteItAnswered) {
    auto dir = FreshDir("killed-" + GetParam());
    // The request rate lifted: the writers send as fast as they are answered.
    auto args = [&](int backendPort) {
        auto a = Args(dir, backendPort, url());
        a.insert(a.end(), {"--backend-ops-per-second", "100000"});
        return a;
    };
    auto server = std::make_unique<ServerProcess>(args(0));
    ASSERT_GT(server->WaitForPort(), 0) << server->Output();
    int port = server->PortAfter(ServerProcess::kBackendListening);
    ASSERT_GT(port, 0);
    struct Writer {
        std::unique_ptr<BackendWireClient> client;
        BackendWireClient::Account account;
        std::map<std::uint64_t, int> sent;  // request id -> value
        int next = 0, acknowledged = 0;
    };
    std::vector<Writer> writers(4);
    auto write = [](Writer& w) {
        int value = ++w.next;
        auto id = w.client->Send({{"op", "Set"},
                                  {"query", {{"path", "Players/" + w.account.uid + "/User/Experience"}}},
                                  {"value", value}});
        if (id) w.sent[id] = value;
    };
    std::mt19937 rng(20261228);
    constexpr int kKills = 3;
    for (int round = 0; round <= kKills; ++round) {
        SCOPED_TRACE(round);
        // Each writer on a new connection: a new account first, then its own again after each
        // restart, whose value must be the last one answered, or one sent after it.
        for (auto& w : writers) {
            w.client = std::make_unique<BackendWireClient>(port);
            ASSERT_TRUE(w.client->Hello());
            w.sent.clear();
            if (round == 0) {
                w.account = w.client->SignInAnonymously();
                ASSERT_FALSE(w.account.uid.empty());
                continue;
            }
            ASSERT_TRUE(Ok(w.client->Ask({{"op", "Resume"}, {"session", w.account.session}})));
            auto read = w.client->Ask(
                {{"op", "Get"}, {"query", {{"path", "Players/" + w.account.uid + "/User/Experience"}}}});
            ASSERT_TRUE(Ok(read)) << read.dump();
            int stored = read["value"]["value"].get<int>();
            EXPECT_GE(stored, w.acknowledged) << w.account.uid;
            EXPECT_LE(stored, w.next);
            w.next = stored;
        }
        if (round == kKills) break;
        // Killed once the writers have had some answers, somewhere in what follows.
        const int killAfter = 100 + static_cast<int>(rng() % 150);
        for (auto& w : writers)
            for (int k = 0; k < 8; ++k) write(w);
        int answered = 0;
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (answered < killAfter && std::chrono::steady_clock::now() < deadline) {
            for (auto& w : writers) {
                w.client->Poll();
                for (auto id : w.client->TakeAnswered()) {
                    auto answer = w.client->TakeAnswer(id);
                    auto it = w.sent.find(id);
                    if (it == w.sent.end()) continue;
                    ASSERT_TRUE(answer && Ok(*answer)) << (answer ? answer->dump() : "none");
                    w.acknowledged = std::max(w.acknowledged, it->second);
                    w.sent.erase(it);
                    ++answered;
                    write(w);
                }
            }
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        ASSERT_GE(answered, killAfter);
        ::kill(server->pid(), SIGKILL);
        server->WaitForExit(30);
        // Answers that were on their way when it died count too.
        for (auto& w : writers) {
            w.client->Poll();
            for (auto id : w.client->TakeAnswered()) {
                auto answer = w.client->TakeAnswer(id);
                auto it = w.sent.find(id);
                if (it != w.sent.end() && answer && Ok(*answer))
                    w.acknowledged = std::max(w.acknowledged, it->second);
            }
        }
        server.reset();
        server = std::make_unique<ServerProcess>(args(port));
        ASSERT_GT(server->WaitForPort(), 0) << server->Output();
        ASSERT_EQ(server->PortAfter(ServerProcess::kBackendListening), port);
    }
    EXPECT_EQ(server->Stop(), 0);
    std::filesystem::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(BackendStoreAttack, KilledServer, platform::backend::testing::EachStore(),
                         platform::backend::testing::StoreName());

// Two backend processes on one PostgreSQL database, each with its own accounts: a listener on one
// gets what a player writes through the other, which learns of it by the database's notification.
TEST(BackendSharedStore, ABackendsListenerGetsAWriteMadeThroughAnother) {
    std::string store;
    TRUCO_PG_DATABASE(store);
    auto dirA = FreshDir("shared-a"), dirB = FreshDir("shared-b");
    ServerProcess a(Args(dirA, 0, store)), b(Args(dirB, 0, store));
    ASSERT_GT(a.WaitForPort(), 0) << a.Output();
    ASSERT_GT(b.WaitForPort(), 0) << b.Output();
    int portA = a.PortAfter(ServerProcess::kBackendListening),
        portB = b.PortAfter(ServerProcess::kBackendListening);
    ASSERT_GT(portA, 0);
    ASSERT_GT(portB, 0);
    BackendWireClient writer(portA), watcher(portB);
    ASSERT_TRUE(writer.Hello());
    ASSERT_TRUE(watcher.Hello());
    auto player = writer.SignInAnonymously();
    ASSERT_FALSE(player.uid.empty());
    ASSERT_FALSE(watcher.SignInAnonymously().uid.empty());
    const std::string path = "Players/" + player.uid + "/User/Experience";
    ASSERT_TRUE(Ok(watcher.Ask({{"op", "Listen"}, {"kind", "value"}, {"query", {{"path", path}}}})));
    for (int value : {7, 8}) {
        ASSERT_TRUE(Ok(writer.Ask({{"op", "Set"}, {"query", {{"path", path}}}, {"value", value}})));
        bool seen = false;
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!seen && std::chrono::steady_clock::now() < deadline) {
            watcher.Poll();
            for (auto& event : watcher.TakeEvents())
                seen = seen || (event.contains("snapshot") && event["snapshot"]["value"] == value);
            if (!seen) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        EXPECT_TRUE(seen) << "the listener on the other backend never got " << value;
        // And a read there gets it too.
        auto read = watcher.Ask({{"op", "Get"}, {"query", {{"path", path}}}});
        EXPECT_EQ(read["value"]["value"], value) << read.dump();
    }
    EXPECT_EQ(a.Stop(), 0);
    EXPECT_EQ(b.Stop(), 0);
    std::filesystem::remove_all(dirA);
    std::filesystem::remove_all(dirB);
}

// The connection string's password is masked in what the server writes; a server it cannot reach
// is a clear error at start, not a server without its records.
TEST(BackendSharedStore, ThePasswordIsNeverLoggedAndAnUnreachableStoreStopsTheStart) {
    std::string store;
    TRUCO_PG_DATABASE(store);
    // The test server trusts its socket, so any password is accepted.
    std::string withPassword =
        "postgresql://truco:s3cret-pw@" + store.substr(std::string("postgresql://").size());
    auto dir = FreshDir("masked");
    {
        ServerProcess server(Args(dir, 0, withPassword));
        ASSERT_GT(server.WaitForPort(), 0) << server.Output();
        ASSERT_GT(server.PortAfter(ServerProcess::kBackendListening), 0);
        EXPECT_EQ(server.Stop(), 0);
        auto out = server.Output();
        EXPECT_EQ(out.find("s3cret-pw"), std::string::npos) << out;
        EXPECT_NE(out.find("truco:***@"), std::string::npos) << out;
    }
    {
        ServerProcess server(
            Args(dir, 0, "postgresql://truco:s3cret-pw@127.0.0.1:1/records?connect_timeout=5"));
        EXPECT_EQ(server.WaitForPort(), 0);
        int status = server.WaitForExit(60);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) != 0) << status;
        auto out = server.Output();
        EXPECT_NE(out.find("database unavailable"), std::string::npos) << out;
        EXPECT_EQ(out.find("s3cret-pw"), std::string::npos) << out;
    }
    std::filesystem::remove_all(dir);
}

// The database going away: a backend refuses the writes it cannot commit (never answers them as
// done), keeps what it acknowledged before, and writes again once the database is back, without
// a restart. The outage is the database refusing every connection, its open ones cut.
TEST(BackendSharedStore, WhileTheDatabaseIsAwayWritesAreRefusedAndOnceBackTheyCommitAgain) {
    std::string store;
    TRUCO_PG_DATABASE(store);
    auto dir = FreshDir("outage");
    ServerProcess server(Args(dir, 0, store));
    ASSERT_GT(server.WaitForPort(), 0) << server.Output();
    int port = server.PortAfter(ServerProcess::kBackendListening);
    ASSERT_GT(port, 0);
    BackendWireClient client(port);
    ASSERT_TRUE(client.Hello());
    auto player = client.SignInAnonymously();
    ASSERT_FALSE(player.uid.empty());
    const Json query = {{"path", "Players/" + player.uid + "/User/Experience"}};
    auto set = [&](int value) {
        return client.Ask({{"op", "Set"}, {"query", query}, {"value", value}}, 120);
    };
    ASSERT_TRUE(Ok(set(7)));

    platform::backend::testing::PgOutage outage(truco_pg_server_, store);
    outage.Away(true);
    auto refused = set(8);
    EXPECT_FALSE(Ok(refused)) << refused.dump();
    EXPECT_FALSE(refused.is_null()) << "the write was never answered";
    outage.Away(false);

    auto read = client.Ask({{"op", "Get"}, {"query", query}}, 120);
    EXPECT_EQ(read["value"]["value"], 7) << read.dump();
    EXPECT_TRUE(Ok(set(9)));
    read = client.Ask({{"op", "Get"}, {"query", query}}, 120);
    EXPECT_EQ(read["value"]["value"], 9) << read.dump();
    EXPECT_EQ(server.Stop(), 0) << server.Output();
    std::filesystem::remove_all(dir);
}

}  // namespace
