// SIGTERM and SIGINT end a headless game as the window's close ends a windowed one: the room is
// left, the world shuts down (the match scene's turn log is written as the scene ends, the
// preferences are kept) and the process exits 0. Real processes on 127.0.0.1; every wait is bounded.
#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "apps/truco/testing/GameProcess.h"
#include "apps/truco/testing/StoredPlayer.h"
#include "platform/engine/testing/NoCoreFiles.h"
#include "platform/engine/testing/TestWorld.h"
#include "platform/engine/testing/WaitUntil.h"
#include "platform/rooms/Client.h"

namespace {

namespace fs = std::filesystem;
using platform::engine::testing::TestWorld;
using truco_testing::Process;
using truco_testing::WaitFor;

// The rooms the server's lobby lists, with their player counts.
struct Lobby : platform::rooms::ClientCallbacks {
    explicit Lobby(int port) {
        client = &world.Service<platform::rooms::Client>();
        platform::rooms::ClientSettings s;
        s.defaultAddress = "127.0.0.1:" + std::to_string(port);
        s.autoReconnect = false;
        client->Configure(s);
        client->AddCallbacks(this);
        client->Connect(platform::rooms::AppSettings{"truco"});
    }
    void OnConnectedToMaster() override { client->JoinLobby(); }
    void OnRoomListUpdate(const std::vector<platform::rooms::RoomInfo>& list) override {
        for (auto& room : list) {
            if (room.removedFromList)
                rooms.erase(room.name);
            else
                rooms[room.name] = room.playerCount;
        }
    }
    bool Until(const std::function<bool()>& condition) {
        return platform::engine::testing::WaitUntil([&] {
            world.RunFrames(1);
            return condition();
        });
    }
    int Players(const std::string& room) const {
        auto it = rooms.find(room);
        return it == rooms.end() ? 0 : it->second;
    }

    TestWorld world;
    platform::rooms::Client* client = nullptr;
    std::map<std::string, int> rooms;
};

std::string ReadFile(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(GameQuit, AStopSignalEndsTheGameThroughItsNormalWayOut) {
    ::unsetenv("TRUCO_BACKEND");
    auto dir = fs::temp_directory_path() / ("truco-quit-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    Process server(TRUCO_SERVER_BINARY, {"--bind", "127.0.0.1", "--port", "0", "--lobby-interval", "0.05"},
                   dir / "server.log");
    const std::string marker = "listening on 127.0.0.1:";
    ASSERT_TRUE(WaitFor([&] { return server.Says(marker); }, 60)) << server.Output();
    auto out = server.Output();
    const int port = std::stoi(out.substr(out.find(marker) + marker.size()));
    const std::string address = "127.0.0.1:" + std::to_string(port);
    Lobby lobby(port);

    struct Case {
        const char* name;
        int signal;
        std::vector<std::string> args;
        // Where the game is when the signal comes.
        const char* ready;
        bool online;
        std::unique_ptr<Process> game;
    };
    Case cases[] = {
        // Alone in a room of four, waiting for the others: it leaves the room on the way out.
        {"room",
         SIGTERM,
         {"--server", address, "--room", "quit-room", "--team", "2", "--name", "Ana"},
         "in room quit-room",
         true,
         nullptr},
        // Mid-hand of an offline match: the match scene ends with the world and writes its turn log.
        {"match", SIGINT, {"--quick-match"}, "BeginPlayerMove", false, nullptr},
    };
    // Both games at once.
    for (auto& c : cases) {
        std::vector<std::string> args = {"--headless", "--autoplay", "--time-scale", "20",
                                         "--seed",     "7",          "--data-dir",   (dir / c.name).string()};
        args.insert(args.end(), c.args.begin(), c.args.end());
        c.game = std::make_unique<Process>(TRUCO_BINARY, args, dir / (std::string(c.name) + ".log"));
    }
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The lobby's world runs meanwhile: its client says hello from its frames, and a server that
        // hears none within its hello time-out closes the link (a slow start of the games under load).
        ASSERT_TRUE(WaitFor([&] {
            lobby.world.RunFrames(1);
            return c.game->Says(c.ready);
        })) << c.game->Output();
        if (c.online) {
            ASSERT_TRUE(lobby.Until([&] { return lobby.Players("quit-room") == 1; }));
        }
        EXPECT_FALSE(fs::exists(dir / c.name / "TurnLogger.log"));
    }

    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.game->Signal(c.signal);
        ASSERT_TRUE(WaitFor([&] { return c.game->Exited(); })) << c.game->Output();
        EXPECT_EQ(c.game->Wait(), 0) << c.game->Output();
        EXPECT_TRUE(c.game->Says("stopping on signal " + std::to_string(c.signal))) << c.game->Output();
        if (c.online) {
            EXPECT_TRUE(lobby.Until([&] { return lobby.Players("quit-room") == 0; }))
                << "the room is still listed";
        } else {
            EXPECT_NE(ReadFile(dir / c.name / "TurnLogger.log").find("BeginPlayerMove"), std::string::npos)
                << "the turn log was not written on the way out";
            // The guest's records end on the way out with the player shown offline.
            EXPECT_EQ(truco_testing::IntAt(
                          truco_testing::StoredPlayer(dir / c.name / "backend" / "database.sqlite"),
                          "User/OnlineStats/PlayerStatus"),
                      1)
                << "the quit-time presence was not written";
        }
        auto prefs = nlohmann::json::parse(ReadFile(dir / c.name / "prefs.json"), nullptr, false);
        EXPECT_TRUE(prefs.is_object() && prefs.contains("MusicVolume"))
            << ReadFile(dir / c.name / "prefs.json");
    }
    server.Signal(SIGTERM);
    EXPECT_EQ(server.Wait(), 0) << server.Output();
    if (!HasFailure()) fs::remove_all(dir);
}

// Sent from outside: the game's output says so before the game dies of it, as that signal would
// have ended it.
TEST(GameQuit, AFatalSignalIsReportedWithABacktraceBeforeTheGameDiesOfIt) {
    auto dir = fs::temp_directory_path() / ("truco-fatal-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const platform::engine::testing::NoCoreFiles noCores;
    std::vector<std::pair<int, std::unique_ptr<Process>>> games;
    for (int signal : {SIGSEGV, SIGABRT}) {
        const std::string name = sigabbrev_np(signal);
        games.emplace_back(
            signal,
            std::make_unique<Process>(
                TRUCO_BINARY, std::vector<std::string>{"--headless", "--data-dir", (dir / name).string()},
                dir / (name + ".log")));
    }
    for (auto& entry : games) {
        const int signal = entry.first;
        auto& game = entry.second;
        SCOPED_TRACE(sigabbrev_np(signal));
        ASSERT_TRUE(WaitFor([&] { return game->Says("data folder:"); })) << game->Output();
        game->Signal(signal);
        ASSERT_TRUE(WaitFor([&] { return game->Exited(); })) << game->Output();
        EXPECT_TRUE(game->DiedOf(signal)) << game->Output();
        const auto out = game->Output();
        const auto at =
            out.find("fatal signal " + std::to_string(signal) + " (SIG" + sigabbrev_np(signal) + ")");
        ASSERT_NE(at, std::string::npos) << out;
        EXPECT_NE(out.find("truco(", at), std::string::npos) << "no frame of the game in the backtrace:\n"
                                                             << out;
    }
    if (!HasFailure()) fs::remove_all(dir);
}

}  // namespace
