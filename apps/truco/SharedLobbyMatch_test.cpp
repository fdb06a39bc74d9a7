// Two real truco-servers that share one lobby on a redis-server of the test's own, and four headless
// games that meet in one room through either server and play a whole 2v2 match on its host.
#include <gtest/gtest.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "apps/truco/testing/GameProcess.h"
#include "platform/lobby/testing/RedisProcess.h"

namespace {

using namespace truco_testing;
using platform::lobby::testing::FreeLoopbackPort;
using platform::lobby::testing::RedisProcess;

// The fixture brings up redis, then two servers on its lobby, and starts games on request; index 0
// in `ports` and `servers` is server a, index 1 is server b.
class SharedLobbyMatch : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("truco-shared-lobby-" + std::to_string(getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        // Without a redis-server the test is skipped, not failed; the test body does not run, but
        // TearDown still does.
        if (!redis.Start()) GTEST_SKIP() << redis.error();
        for (auto name : {"a", "b"}) {
            int port = 0;
            std::unique_ptr<Process> server;
            // The port is picked first, since the server tells the others where it is.
            for (int attempt = 0; attempt < 5 && !server; ++attempt) {
                // Another process can take the port between this pick and the server's bind, so
                // each attempt picks a new one.
                port = FreeLoopbackPort();
                auto address = "127.0.0.1:" + std::to_string(port);
                server = std::make_unique<Process>(
                    TRUCO_SERVER_BINARY,
                    std::vector<std::string>{"--bind", "127.0.0.1", "--port", std::to_string(port), "--lobby",
                                             redis.url(), "--public-address", address},
                    dir / (std::string("server-") + name + ".log"));
                // The wait also ends when the server exits, so a failed bind moves on to the next
                // attempt at once. After five failures `server` stays null and the assertion below
                // ends the set-up.
                if (!WaitFor([&] { return server->Says("listening on") || server->Exited(); }, 60) ||
                    !server->Says("listening on " + address))
                    server.reset();
            }
            ASSERT_TRUE(server);
            ports.push_back(port);
            servers.push_back(std::move(server));
        }
    }
    void TearDown() override {
        players.clear();
        servers.clear();
        if (!HasFailure()) fs::remove_all(dir);
    }
    // Each game needs a data folder of its own, since a game refuses to start on one that is in
    // use. The returned reference survives later calls: the vector may move its pointers, but not
    // the Process objects.
    Process& Player(const std::string& name, int server) {
        players.push_back(std::make_unique<Process>(
            TRUCO_BINARY,
            std::vector<std::string>{"--headless", "--autoplay", "--time-scale", "20", "--seed", "7",
                                     "--server", "127.0.0.1:" + std::to_string(ports[server]), "--room",
                                     "mesa-dupla", "--team", "2", "--name", name, "--data-dir",
                                     (dir / name).string()},
            dir / (name + ".log")));
        return *players.back();
    }

    fs::path dir;
    RedisProcess redis;
    std::vector<int> ports;
    std::vector<std::unique_ptr<Process>> servers;
    std::vector<std::unique_ptr<Process>> players;
};

TEST_F(SharedLobbyMatch, FourPlayersOnTwoServersPlayAWholeMatchOnTheRoomsHost) {
    auto& ana = Player("Ana", 0);
    // Ana must be in the room before the others start, so that it is hosted on server a; the
    // redirect expected of Bia below names that server's port.
    ASSERT_TRUE(WaitFor([&] { return ana.Says("in room mesa-dupla"); })) << ana.Output();
    // Two of the others ask server B, which sends them to A.
    auto& bia = Player("Bia", 1);
    auto& caio = Player("Caio", 1);
    auto& duda = Player("Duda", 0);
    std::vector<Process*> all{&ana, &bia, &caio, &duda};
    ASSERT_TRUE(WaitFor(
        [&] { return std::all_of(all.begin(), all.end(), [](Process* p) { return p->Exited(); }); }, 300))
        << ana.Output() << bia.Output();
    for (auto* p : all) EXPECT_EQ(p->Wait(), 0) << p->Output();
    EXPECT_TRUE(ana.Says("starting the match with 4 players")) << ana.Output();
    // Checked before the comparison below, which four empty results would also pass.
    EXPECT_FALSE(Result(ana).empty()) << ana.Output();
    for (auto* p : all) EXPECT_EQ(Result(*p), Result(ana)) << p->Output();
    EXPECT_TRUE(bia.Says("goes to the room server 127.0.0.1:" + std::to_string(ports[0]))) << bia.Output();
}

}  // namespace
