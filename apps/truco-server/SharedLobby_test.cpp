// Two real truco-server processes that share one lobby on a real redis-server of the test's own,
// with real clients over TCP. Every wait is on a condition, bounded generously.
#include <gtest/gtest.h>

#include <csignal>

#include "platform/engine/Log.h"
#include "platform/engine/testing/TestWorld.h"
#include "platform/engine/testing/WaitUntil.h"
#include "platform/lobby/testing/RedisProcess.h"
#include "platform/rooms/Client.h"
#include "testing/ServerProcess.h"

namespace {

using namespace platform::rooms;
using platform::engine::testing::TestWorld;
using platform::lobby::testing::FreeLoopbackPort;
using platform::lobby::testing::RedisProcess;
using truco_server_testing::ServerProcess;

// Keeps what one client's callbacks report in plain containers that a test can poll.
struct Calls : ClientCallbacks {
    std::map<std::string, RoomInfo> rooms;  // the lobby as this client sees it
    std::vector<std::string> failures;
    std::vector<std::string> calls;
    // Treats the list as changes, not as the whole lobby: a removed room is erased, the others are
    // inserted or overwritten, and rooms it doesn't mention stay.
    void OnRoomListUpdate(const std::vector<RoomInfo>& list) override {
        for (auto& r : list) {
            if (r.removedFromList)
                rooms.erase(r.name);
            else
                rooms[r.name] = r;
        }
    }
    // The code goes first in the text, so a test can recognise a failure by its prefix whatever
    // message follows.
    void OnJoinRoomFailed(std::int16_t code, const std::string& m) override {
        failures.push_back(std::to_string(code) + " " + m);
    }
    void OnCreateRoomFailed(std::int16_t code, const std::string& m) override {
        failures.push_back(std::to_string(code) + " " + m);
    }
    // The map iterates in name order, so tests compare with a sorted list: "sala-a" precedes
    // "sala-b" whichever was reported first.
    std::vector<std::string> Names() const {
        std::vector<std::string> n;
        for (auto& [name, r] : rooms) n.push_back(name);
        return n;
    }
};

// A client with a world of its own. Its callbacks and RPC handler hold pointers into this object,
// so it must not move; the fixture keeps it behind a unique_ptr.
struct LobbyClient {
    explicit LobbyClient(int port) {
        client = &world.Service<Client>();
        ClientSettings s;
        s.defaultAddress = "127.0.0.1:" + std::to_string(port);
        // The counter is shared by all instances, so two clients of the same port still get
        // different user ids.
        s.userId = "u" + std::to_string(port) + "-" + std::to_string(++count);
        s.tcp.pingInterval = 0.2;
        s.tcp.silenceTimeout = 3;
        s.autoReconnect = false;
        client->Configure(s);
        client->AddCallbacks(&calls);
        auto* v = world.CreateGameObject("view")->AddComponent<NetworkView>();
        // The same id in every client lets an RPC sent on one player's view reach the matching
        // view of the others.
        v->setViewId(1);
        v->RegisterRpc("RPC_Say",
                       std::function<void(std::string, const MessageInfo&)>(
                           [this](std::string text, const MessageInfo&) { calls.calls.push_back(text); }));
        view = v;
        client->Connect(AppSettings{"e2e"});
    }
    TestWorld world;
    Client* client;
    NetworkView* view;
    Calls calls;
    static inline int count = 0;
};

// One room server on a port picked beforehand, since it tells the others where it is.
std::unique_ptr<ServerProcess> StartServer(const RedisProcess& redis, int& port) {
    // A port that was free when picked can be taken before the server binds it, so each try picks
    // a new one. After five failures the result is null, which SetUp asserts on.
    for (int attempt = 0; attempt < 5; ++attempt) {
        port = FreeLoopbackPort();
        auto server = std::make_unique<ServerProcess>(std::vector<std::string>{
            "--bind", "127.0.0.1", "--port", std::to_string(port), "--app-id", "e2e", "--threads", "2",
            "--lobby-interval", "0.05", "--lobby", redis.url(), "--public-address",
            "127.0.0.1:" + std::to_string(port), "--lobby-ttl", "1"});
        if (server->WaitForPort() == port) return server;
    }
    return nullptr;
}

class SharedLobby : public ::testing::Test {
  protected:
    void SetUp() override {
        platform::engine::Log::SetConsoleLevel(platform::engine::LogLevel::Error);
        // Skipping here also skips the test body, so a machine where redis-server can't be started
        // reports a skip and not a failure.
        if (!redis.Start()) GTEST_SKIP() << redis.error();
        a = StartServer(redis, portA);
        b = StartServer(redis, portB);
        ASSERT_TRUE(a && b);
    }
    // The reference stays valid while more clients are added, because the vector moves only the
    // unique_ptrs. EXPECT is used since ASSERT needs a function returning void.
    LobbyClient& Add(int port) {
        clients.push_back(std::make_unique<LobbyClient>(port));
        auto& c = *clients.back();
        EXPECT_TRUE(Until([&] { return c.client->state() == ClientState::ConnectedToMaster; }));
        return c;
    }
    void Create(LobbyClient& c, const std::string& name) {
        RoomOptions o;
        o.maxPlayers = 4;
        ASSERT_TRUE(c.client->CreateRoom(name, o));
        ASSERT_TRUE(Until([&] { return c.client->inRoom(); })) << c.calls.failures.size();
    }
    // Runs one frame of every client before each look at the condition. The clients advance only
    // here, so a wait that bypassed this would never see their state change.
    bool Until(const std::function<bool()>& pred) {
        return platform::engine::testing::WaitUntil([&] {
            for (auto& c : clients) c->world.RunFrames(1);
            return pred();
        });
    }
    // Members are destroyed in reverse order: clients first, then the servers, and Redis last, so
    // the servers don't outlive their lobby during teardown.
    RedisProcess redis;
    int portA = 0, portB = 0;
    std::unique_ptr<ServerProcess> a, b;
    std::vector<std::unique_ptr<LobbyClient>> clients;
};

TEST_F(SharedLobby, OneLobbyOverBothServersJoinThroughEitherAndAServerThatDiesLeavesIt) {
    auto& hostA = Add(portA);
    auto& hostB = Add(portB);
    Create(hostA, "sala-a");
    Create(hostB, "sala-b");
    auto& watchA = Add(portA);
    auto& watchB = Add(portB);
    watchA.client->JoinLobby();
    watchB.client->JoinLobby();
    auto both = std::vector<std::string>{"sala-a", "sala-b"};
    // Each watcher must list both rooms, so each server has to show the room the other one holds.
    ASSERT_TRUE(Until([&] { return watchA.calls.Names() == both && watchB.calls.Names() == both; }))
        << a->Output() << b->Output();

    // From B's lobby into A's room: the client ends up on A, in the room with its host.
    auto& guest = Add(portB);
    guest.client->JoinRoom("sala-a");
    ASSERT_TRUE(Until([&] { return guest.client->inRoom(); })) << guest.calls.failures.size();
    EXPECT_EQ(guest.client->currentRoom()->playerCount(), 2);
    // operator[] would add an empty entry for an unlisted name, and Names() would then report it.
    // Here the room is already known to be listed.
    ASSERT_TRUE(Until([&] { return watchB.calls.rooms["sala-a"].playerCount == 2; }));
    hostA.view->Rpc("RPC_Say", platform::rooms::RpcTarget::Others, Array{Value(std::string("oi"))});
    ASSERT_TRUE(Until([&] { return guest.calls.calls == std::vector<std::string>{"oi"}; }));
    // A name held on A is not created again on B.
    auto& other = Add(portB);
    RoomOptions o;
    // The refusal arrives through the callback, so the test waits on the failure list and not on
    // this call's result.
    other.client->CreateRoom("sala-a", o);
    ASSERT_TRUE(Until([&] { return !other.calls.failures.empty(); }));
    EXPECT_EQ(other.calls.failures[0].rfind(std::to_string(static_cast<int>(ErrorCode::RoomNameTaken)), 0),
              0u)
        << other.calls.failures[0];

    // A dies: its rooms leave B's lobby once they expire, and B's room plays on.
    auto& second = Add(portB);
    second.client->JoinRoom("sala-b");
    ASSERT_TRUE(Until([&] { return second.client->inRoom(); }));
    // SIGKILL leaves A no chance to withdraw its rooms, so only their expiry can take "sala-a" off
    // B's list.
    kill(a->pid(), SIGKILL);
    ASSERT_TRUE(Until([&] { return watchB.calls.Names() == std::vector<std::string>{"sala-b"}; }))
        << b->Output();
    hostB.view->Rpc("RPC_Say", platform::rooms::RpcTarget::Others, Array{Value(std::string("ainda aqui"))});
    ASSERT_TRUE(Until([&] { return second.calls.calls == std::vector<std::string>{"ainda aqui"}; }));
    EXPECT_EQ(watchB.calls.rooms["sala-b"].playerCount, 2);
}

TEST_F(SharedLobby, WithoutRedisEachServerServesItsOwnRoomsAndTheyJoinUpWhenItIsBack) {
    auto& hostA = Add(portA);
    auto& hostB = Add(portB);
    Create(hostA, "sala-a");
    Create(hostB, "sala-b");
    auto& watchB = Add(portB);
    watchB.client->JoinLobby();
    auto both = std::vector<std::string>{"sala-a", "sala-b"};
    ASSERT_TRUE(Until([&] { return watchB.calls.Names() == both; }));

    redis.Kill();
    // A is still running and still holds "sala-a"; B drops it only because the shared lobby is
    // gone.
    ASSERT_TRUE(Until([&] { return watchB.calls.Names() == std::vector<std::string>{"sala-b"}; }));
    ASSERT_TRUE(Until([&] {
        return a->Output().find("serves its own rooms only") != std::string::npos &&
               b->Output().find("serves its own rooms only") != std::string::npos;
    })) << b->Output();
    // Each server goes on with its own rooms: a join and a new room on B.
    auto& guest = Add(portB);
    guest.client->JoinRoom("sala-b");
    ASSERT_TRUE(Until([&] { return guest.client->inRoom(); }));
    hostB.view->Rpc("RPC_Say", platform::rooms::RpcTarget::Others, Array{Value(std::string("sem redis"))});
    ASSERT_TRUE(Until([&] { return guest.calls.calls == std::vector<std::string>{"sem redis"}; }));
    auto& late = Add(portB);
    // Created while Redis is down, so it can reach A's lobby only if B publishes it after the
    // return.
    Create(late, "sala-c");

    // The servers got the Redis URL once, at launch, so the restarted process has to answer at
    // that same address.
    ASSERT_TRUE(redis.Start());
    auto all = std::vector<std::string>{"sala-a", "sala-b", "sala-c"};
    ASSERT_TRUE(Until([&] { return watchB.calls.Names() == all; })) << b->Output();
    auto& watchA = Add(portA);
    watchA.client->JoinLobby();
    ASSERT_TRUE(Until([&] { return watchA.calls.Names() == all; })) << a->Output();
    // The host has been in its room through the outage and the return; neither may have cost it
    // its place.
    EXPECT_TRUE(hostA.client->inRoom());
}

}  // namespace
