// Starts the real server binary on 127.0.0.1 and plays through it with real clients over TCP, on
// real sockets and real time; every wait is bounded.
#include <gtest/gtest.h>

#include <asio.hpp>
#include <thread>

#include "platform/engine/Log.h"
#include "platform/engine/testing/TestWorld.h"
#include "platform/engine/testing/WaitUntil.h"
#include "platform/rooms/Client.h"
#include "testing/ServerProcess.h"

namespace {

using namespace platform::rooms;
using platform::engine::testing::TestWorld;
using Clock = std::chrono::steady_clock;
using truco_server_testing::ServerProcess;

struct Log : ClientCallbacks {
    std::vector<std::string> lines;
    void OnJoinedRoom() override { lines.push_back("joined"); }
    void OnPlayerEnteredRoom(Player& p) override {
        lines.push_back("entered " + std::to_string(p.actorNumber()));
    }
    void OnPlayerLeftRoom(Player& p) override { lines.push_back("left " + std::to_string(p.actorNumber())); }
    void OnMasterClientSwitched(Player& p) override {
        lines.push_back("master " + std::to_string(p.actorNumber()));
    }
    void OnJoinRoomFailed(std::int16_t code, const std::string&) override {
        lines.push_back("join failed " + std::to_string(code));
    }
    bool Has(const std::string& s) const { return std::find(lines.begin(), lines.end(), s) != lines.end(); }
};

struct RealClient {
    explicit RealClient(int port) {
        client = &world.Service<Client>();
        ClientSettings s;
        s.regionAddresses = {{"sa", "127.0.0.1:" + std::to_string(port)}};
        s.tcp.pingInterval = 0.2;
        s.tcp.silenceTimeout = 2;
        s.autoReconnect = false;
        client->Configure(s);
        client->AddCallbacks(&log);
        for (auto id : {1, 10}) {
            auto* v = world.CreateGameObject("view")->AddComponent<NetworkView>();
            v->setViewId(id);
            v->RegisterRpc("RPC_Step",
                           std::function<void(std::int16_t, std::int32_t, bool, const MessageInfo&)>(
                               [this, id](std::int16_t a, std::int32_t b, bool c, const MessageInfo& i) {
                                   calls.push_back(std::to_string(id) + ":" + std::to_string(a) + "," +
                                                   std::to_string(b) + (c ? ",t" : ",f") + " from " +
                                                   std::to_string(i.senderActor));
                               }));
            views[id] = v;
        }
    }
    TestWorld world;
    Client* client;
    Log log;
    std::map<int, NetworkView*> views;
    std::vector<std::string> calls;
};

// A bare connection that joins the room and then falls silent, as a frozen device would.
class SilentPeer {
  public:
    SilentPeer(int port, const std::string& room) : socket_(io_) {
        socket_.connect({asio::ip::make_address("127.0.0.1"), static_cast<unsigned short>(port)});
        Write(proto::Op::Hello,
              proto::EncodeBody(proto::Hello{proto::kProtocolVersion, "e2e", "4.0", "sa", "silent"}));
        Write(proto::Op::JoinRoom, proto::EncodeBody(proto::JoinRoom{room, "", {}}));
    }
    void Write(proto::Op op, const Bytes& body) {
        asio::write(socket_, asio::buffer(EncodeFrame(std::uint8_t(op), body)));
    }

  private:
    asio::io_context io_;
    asio::ip::tcp::socket socket_;
};

// Each test runs against a server with one event-loop thread and with several.
class EndToEnd : public ::testing::TestWithParam<int> {
  protected:
    void SetUp() override { platform::engine::Log::SetConsoleLevel(platform::engine::LogLevel::Error); }
    // Runs the clients' frames until the condition holds, with a bound a loaded machine never reaches.
    bool Until(const std::function<bool()>& pred) {
        return platform::engine::testing::WaitUntil([&] {
            for (auto& c : clients) c->world.RunFrames(1);
            return pred();
        });
    }
    std::vector<std::unique_ptr<RealClient>> clients;
};

TEST_P(EndToEnd, ThreeClientsPlayThroughTheRealServer) {
    ServerProcess server({"--bind", "127.0.0.1", "--port", "0", "--app-id", "e2e", "--ping-interval", "0.2",
                          "--timeout", "1", "--lobby-interval", "0.05", "--open-rpc", "RPC_Open", "--threads",
                          std::to_string(GetParam())});
    int port = server.WaitForPort();
    ASSERT_GT(port, 0);
    for (int i = 0; i < 3; ++i) clients.push_back(std::make_unique<RealClient>(port));
    auto& a = *clients[0];
    auto& b = *clients[1];
    auto& c = *clients[2];
    for (auto& p : clients) ASSERT_TRUE(p->client->Connect(AppSettings{"e2e"}));
    ASSERT_TRUE(Until([&] {
        return a.client->isConnectedAndReady() && b.client->isConnectedAndReady() &&
               c.client->isConnectedAndReady();
    }));

    RoomOptions o;
    o.maxPlayers = 4;
    o.customRoomProperties = {{"TeamSize", Value(std::int16_t(2))}};
    o.lobbyKeys = {"TeamSize"};
    ASSERT_TRUE(a.client->CreateRoom("e2e-room", o));
    ASSERT_TRUE(Until([&] { return a.client->inRoom(); }));
    ASSERT_TRUE(b.client->JoinRoom("e2e-room"));
    ASSERT_TRUE(Until([&] { return b.client->inRoom(); }));
    ASSERT_TRUE(c.client->JoinRoom("e2e-room"));
    ASSERT_TRUE(
        Until([&] { return c.client->inRoom() && a.log.Has("entered 3") && b.log.Has("entered 3"); }));
    EXPECT_EQ(c.client->localPlayer().actorNumber(), 3);
    EXPECT_EQ(c.client->currentRoom()->customProperties().at("TeamSize"), Value(std::int16_t(2)));

    // The master writes, gives seat 10 to actor 2 and calls; everyone sees it in the master's order.
    a.client->currentRoom()->SetCustomProperties({{"GameRunning", Value(std::int16_t(1))}});
    a.views[10]->TransferOwnership(2);
    a.views[1]->Call("RPC_Step", RpcTarget::All, std::int16_t(1), std::int32_t(100000), true);
    EXPECT_EQ(a.calls, (std::vector<std::string>{"1:1,100000,t from 1"}));
    // A non-master's write is refused and undone; its forged call on the master's view goes nowhere;
    // the seat owner's call goes through.
    c.client->currentRoom()->SetCustomProperties({{"GameRunning", Value(std::int16_t(9))}});
    c.views[10]->Call("RPC_Step", RpcTarget::All, std::int16_t(2), std::int32_t(0), false);
    // Once the transfer and the master's call behind it are in; otherwise b's own call, which runs at
    // once, could come before a call still on its way.
    ASSERT_TRUE(Until([&] { return b.views[10]->isMine() && !b.calls.empty(); }));
    b.views[10]->Call("RPC_Step", RpcTarget::All, std::int16_t(3), std::int32_t(-1), false);
    ASSERT_TRUE(Until([&] { return a.calls.size() >= 2 && b.calls.size() >= 2 && c.calls.size() >= 3; }));
    EXPECT_EQ(a.calls, (std::vector<std::string>{"1:1,100000,t from 1", "10:3,-1,f from 2"}));
    EXPECT_EQ(b.calls, (std::vector<std::string>{"1:1,100000,t from 1", "10:3,-1,f from 2"}));
    // The forged call ran only on its sender, inside the call.
    EXPECT_EQ(c.calls,
              (std::vector<std::string>{"10:2,0,f from 3", "1:1,100000,t from 1", "10:3,-1,f from 2"}));
    ASSERT_TRUE(Until([&] {
        return c.client->currentRoom()->customProperties().at("GameRunning") == Value(std::int16_t(1));
    }));
    EXPECT_EQ(a.client->currentRoom()->customProperties().at("GameRunning"), Value(std::int16_t(1)));

    // A fourth connection joins and freezes: after the keep-alive time-out it is gone for everyone.
    // Taken before its last word, so its silence cannot have begun earlier: a test thread held up
    // after the peer's writes cannot make the time-out look short.
    auto frozeAt = Clock::now();
    SilentPeer silent(port, "e2e-room");
    ASSERT_TRUE(Until([&] { return a.log.Has("entered 4"); }));
    ASSERT_TRUE(Until([&] { return a.log.Has("left 4") && b.log.Has("left 4") && c.log.Has("left 4"); }));
    auto waited = std::chrono::duration<double>(Clock::now() - frozeAt).count();
    EXPECT_GT(waited, 0.7);
    EXPECT_EQ(a.client->currentRoom()->playerCount(), 3);

    // The master's connection drops: actor 2 takes over after the leave.
    clients.erase(clients.begin());
    // b hears the switch on its own connection, possibly after c: wait for both.
    ASSERT_TRUE(Until([&] { return c.log.Has("master 2") && b.client->isMasterClient(); }));
    auto& lines = c.log.lines;
    EXPECT_LT(std::find(lines.begin(), lines.end(), "left 1"),
              std::find(lines.begin(), lines.end(), "master 2"));

    EXPECT_EQ(server.Stop(), 0);
}

INSTANTIATE_TEST_SUITE_P(Threads, EndToEnd, ::testing::Values(1, 4),
                         [](const auto& info) { return std::to_string(info.param) + "Threads"; });

}  // namespace
