#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <thread>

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

std::vector<std::string> Args(const std::filesystem::path& dir, int backendPort = 0) {
    return {"--bind",
            "127.0.0.1",
            "--port",
            "0",
            "--backend-port",
            std::to_string(backendPort),
            "--backend-data",
            dir.string(),
            "--backend-commit-delay-ms",
            "4"};
}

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
TEST(BackendStoreAttack, AKilledServerKeepsEveryWriteItAnswered) {
    auto dir = FreshDir("killed");
    // The request rate lifted: the writers send as fast as they are answered.
    auto args = [&](int backendPort) {
        auto a = Args(dir, backendPort);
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

}  // namespace
