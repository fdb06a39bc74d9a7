// Real processes on 127.0.0.1: a truco-server and two headless games that meet in one room and play
// a whole match through it. Every wait is on a condition, bounded generously for a loaded machine.
#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "apps/truco/testing/GameProcess.h"
#include "apps/truco/testing/StoredPlayer.h"
#include "platform/engine/DataFolderLock.h"
#include "platform/engine/testing/EnvVar.h"
#include "platform/rooms/testing/TestCerts.h"

namespace {

using namespace truco_testing;

class OnlineMatch : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("truco-online-" + std::to_string(getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    // The server of the rooms; with `secure`, over TLS with a backend, where the players are proven
    // by their accounts' ID tokens and keep their records.
    void StartServer(bool secure = false) {
        std::vector<std::string> args{"--bind", "127.0.0.1", "--port", "0"};
        if (secure) {
            auto certs = platform::rooms::testing::MakeTestCerts("online");
            ASSERT_FALSE(certs.empty());
            fs::rename(certs, dir / "certs");
            args.insert(args.end(), {"--tls-cert", (dir / "certs" / "server.pem").string(), "--tls-key",
                                     (dir / "certs" / "server.key").string(), "--backend-port", "0",
                                     "--backend-data", (dir / "server").string()});
        }
        server = std::make_unique<Process>(TRUCO_SERVER_BINARY, args, dir / "server.log");
        const std::string marker = "listening on 127.0.0.1:";
        ASSERT_TRUE(WaitFor([&] { return server->Says(marker); }, 60)) << server->Output();
        auto out = server->Output();
        port = std::stoi(out.substr(out.find(marker) + marker.size()));
        if (!secure) return;
        const std::string backendMarker = "backend listening on 127.0.0.1:";
        ASSERT_TRUE(WaitFor(
            [&] {
                out = server->Output();
                return out.find(backendMarker) != std::string::npos &&
                       out.find('\n', out.find(backendMarker)) != std::string::npos;
            },
            60))
            << server->Output();
        extra = {"--tls", "--ca", (dir / "certs" / "ca.pem").string(), "--backend",
                 "127.0.0.1:" +
                     std::to_string(std::stoi(out.substr(out.find(backendMarker) + backendMarker.size())))};
    }
    void TearDown() override {
        players.clear();
        server.reset();
        if (!HasFailure()) fs::remove_all(dir);
    }
    Process& Player(const std::string& name) {
        std::vector<std::string> args{"--headless",   "--autoplay",
                                      "--time-scale", "20",
                                      "--seed",       "7",
                                      "--server",     "127.0.0.1:" + std::to_string(port),
                                      "--room",       "mesa1",
                                      "--name",       name,
                                      "--data-dir",   (dir / name).string()};
        args.insert(args.end(), extra.begin(), extra.end());
        players.push_back(std::make_unique<Process>(TRUCO_BINARY, args, dir / (name + ".log")));
        return *players.back();
    }
    // Two players meet in the room, play the match to its end and agree on its result.
    void PlayAMatch() {
        auto& ana = Player("Ana");
        ASSERT_TRUE(WaitFor([&] { return ana.Says("in room mesa1"); })) << ana.Output();
        auto& bia = Player("Bia");
        ASSERT_TRUE(WaitFor([&] { return ana.Exited() && bia.Exited(); }, 300))
            << ana.Output() << bia.Output();
        EXPECT_EQ(ana.Wait(), 0);
        EXPECT_EQ(bia.Wait(), 0);
        // Both went through the waiting room: the room full of real players counted down from 5 on
        // each, and the master started the match when it ran out.
        EXPECT_TRUE(ana.Says("waiting room: counting down from 5")) << ana.Output();
        EXPECT_TRUE(bia.Says("waiting room: counting down from 5")) << bia.Output();
        EXPECT_TRUE(ana.Says("starting the match with 2 players"));
        EXPECT_FALSE(bia.Says("starting the match")) << "only the master starts it";
        EXPECT_FALSE(Result(ana).empty()) << ana.Output();
        EXPECT_EQ(Result(ana), Result(bia));
    }

    fs::path dir;
    int port = 0;
    std::vector<std::string> extra;  // the players' options for the server
    std::unique_ptr<Process> server;
    std::vector<std::unique_ptr<Process>> players;
};

TEST_F(OnlineMatch, TwoPlayersMeetInARoomThatStartsOnItsOwnAndPlayItToTheEnd) {
    StartServer();
    PlayAMatch();
}

// Over TLS on 127.0.0.1 (--tls), with the server's backend: the room requires each Hello to carry
// an ID token of that backend, so two players in the room were proven; their records are kept on
// the server, not on the device.
TEST_F(OnlineMatch, OverTlsTwoProvenPlayersPlayAMatchAndKeepTheirRecordsOnTheServer) {
    StartServer(true);
    PlayAMatch();
    for (const char* name : {"Ana", "Bia"}) {
        EXPECT_TRUE(fs::exists(dir / name / "backend" / "session.json")) << name;
        EXPECT_FALSE(fs::exists(dir / name / "backend" / "database.sqlite")) << name;
    }
    players.clear();
    server->Signal(SIGTERM);
    ASSERT_TRUE(WaitFor([&] { return server->Exited(); }, 60)) << server->Output();
    EXPECT_EQ(server->Wait(), 0) << server->Output();
    EXPECT_EQ(PlayersStored(dir / "server" / "database.sqlite"), 2);
}

TEST_F(OnlineMatch, APausedMasterLeavesAndRejoinsItsSeatAndBothPlayOn) {
    StartServer();
    auto& ana = Player("Ana");
    ASSERT_TRUE(WaitFor([&] { return ana.Says("in room mesa1"); })) << ana.Output();
    auto& bia = Player("Bia");
    ASSERT_TRUE(WaitFor([&] { return ana.Says("starting the match"); })) << ana.Output();
    // Mid-hand: the first cards are on the table.
    ASSERT_TRUE(WaitFor([&] { return ana.Says("BeginPlayerMove"); })) << ana.Output();
    ana.Signal(SIGUSR1);
    // The other player is master now and resumes the hand with a bot in the old seat.
    ASSERT_TRUE(WaitFor([&] { return bia.Says("Recovering at point"); })) << bia.Output();
    // The pause lasts while the match goes on without the master: a suspended app runs nothing in
    // the meantime, so it comes back to the match as it left it and rejoins.
    auto moves = [&] {
        const auto out = bia.Output();
        int n = 0;
        for (auto at = out.find("EndPlayerMove"); at != std::string::npos;
             at = out.find("EndPlayerMove", at + 1))
            ++n;
        return n;
    };
    const int before = moves();
    ASSERT_TRUE(WaitFor([&] { return moves() >= before + 3; })) << bia.Output();
    ana.Signal(SIGUSR1);
    ASSERT_TRUE(WaitFor([&] { return ana.Says("back in seat 0 of team 0"); })) << ana.Output();
    ASSERT_TRUE(WaitFor([&] { return ana.Exited() && bia.Exited(); }, 300)) << ana.Output() << bia.Output();
    EXPECT_EQ(ana.Wait(), 0);
    EXPECT_EQ(bia.Wait(), 0);
    EXPECT_FALSE(Result(bia).empty()) << bia.Output();
    EXPECT_EQ(Result(ana), Result(bia));
}

}  // namespace

namespace {

// Where the game keeps accounts and records: on the device without an option, on the server with
// --backend.
TEST(GameBackend, StaysOnTheDeviceWithoutAnOptionAndUsesTheServerItIsGiven) {
    // The games started here take the setting from this process's environment too.
    ::unsetenv("TRUCO_BACKEND");
    auto dir = fs::temp_directory_path() / ("truco-game-backend-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    Process server(TRUCO_SERVER_BINARY,
                   {"--bind", "127.0.0.1", "--port", "0", "--backend-port", "0", "--backend-data",
                    (dir / "server").string()},
                   dir / "server.log");
    const std::string marker = "backend listening on 127.0.0.1:";
    ASSERT_TRUE(WaitFor(
        [&] {
            return server.Says(marker) &&
                   server.Output().find('\n', server.Output().find(marker)) != std::string::npos;
        },
        60))
        << server.Output();
    auto out = server.Output();
    int port = std::stoi(out.substr(out.find(marker) + marker.size()));

    struct Case {
        const char* name;
        std::vector<std::string> extra;
        bool onServer;
    };
    const Case cases[] = {
        {"no option", {}, false},
        {"--backend", {"--backend", "127.0.0.1:" + std::to_string(port)}, true},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto data = dir / c.name;
        std::vector<std::string> args = {"--headless", "--frames",   "240",        "--time-scale",
                                         "20",         "--data-dir", data.string()};
        args.insert(args.end(), c.extra.begin(), c.extra.end());
        Process game(TRUCO_BINARY, args, dir / (std::string(c.name) + ".log"));
        ASSERT_TRUE(WaitFor([&] { return game.Exited(); }, 120)) << game.Output();
        EXPECT_EQ(game.Wait(), 0) << game.Output();
        EXPECT_EQ(fs::exists(data / "backend" / "pending.sqlite"), c.onServer) << game.Output();
        EXPECT_EQ(fs::exists(data / "backend" / "database.sqlite"), !c.onServer) << game.Output();
    }
    fs::remove_all(dir);
}

}  // namespace

namespace {

using platform::engine::testing::EnvVar;

// What the game cannot use is refused at once, with exit code 2 and the reason, never run with or
// tried again for ever.
TEST(GameCommandLine, RefusesAtOnceWhatItCannotUse) {
    EnvVar backend("TRUCO_BACKEND", nullptr);
    // No display to show the windowed game's message box on: it fails and the game still ends.
    EnvVar display("DISPLAY", nullptr);
    EnvVar wayland("WAYLAND_DISPLAY", nullptr);
    auto dir = fs::temp_directory_path() / ("truco-command-line-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "busy");
    std::ofstream(dir / "a-file") << "not a folder";
    platform::engine::DataFolderLock busy;
    ASSERT_EQ(busy.Acquire(dir / "busy"), platform::engine::DataFolderLockResult::Held);

    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::string says;
    };
    const std::string data = (dir / "data").string();
    const Case cases[] = {
        {"--data-dir naming a file",
         {"--headless", "--data-dir", (dir / "a-file").string()},
         "não é uma pasta"},
        {"a windowed game on a folder in use", {"--data-dir", (dir / "busy").string()}, "já está em uso"},
        {"--server without a port", {"--headless", "--server", "127.0.0.1:", "--data-dir", data}, "--server"},
        {"--server on port 0", {"--headless", "--server", "127.0.0.1:0", "--data-dir", data}, "--server"},
        {"--server past the last port",
         {"--headless", "--server", "127.0.0.1:65536", "--data-dir", data},
         "--server"},
        {"--server without a host", {"--headless", "--server", ":5055", "--data-dir", data}, "--server"},
        {"--server garbage", {"--headless", "--server", "mesa 1", "--data-dir", data}, "--server"},
        {"--backend without a port",
         {"--headless", "--backend", "127.0.0.1:", "--data-dir", data},
         "--backend"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Process game(TRUCO_BINARY, c.args, dir / "game.log");
        ASSERT_TRUE(WaitFor([&] { return game.Exited(); }, 60)) << game.Output();
        EXPECT_EQ(game.Wait(), 2) << game.Output();
        EXPECT_TRUE(game.Says(c.says)) << game.Output();
        if (c.says != "já está em uso") {
            EXPECT_FALSE(game.Says("já está em uso")) << game.Output();
        }
    }
    std::ifstream file(dir / "a-file");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(file), {}), "not a folder");
    EXPECT_FALSE(fs::exists(dir / "data" / "backend")) << "nothing was started on the folder";
    fs::remove_all(dir);
}

}  // namespace
