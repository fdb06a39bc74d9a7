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

// ---------------- the backend through the real server, with the app's own remote backend ----------------

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/backend/Backend.h"
#include "playerdata/signin/NewPlayerTree.h"

namespace {

namespace backend = platform::backend;
using backend::Json;
using backend::UpdateMap;
using platform::engine::testing::WaitUntil;

std::filesystem::path BackendDir(const std::string& name) {
    auto dir = std::filesystem::temp_directory_path() /
               ("truco-e2e-backend-" + name + "-" + std::to_string(getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

std::vector<std::string> BackendArgs(const std::filesystem::path& dir, int backendPort = 0) {
    return {"--bind",         "127.0.0.1",
            "--port",         "0",
            "--backend-port", std::to_string(backendPort),
            "--backend-data", (dir / "server").string()};
}

// One app world whose backend is the server's, on its own data folder.
struct App {
    App(const std::filesystem::path& data, int port) : world(Settings(data)) {
        backend::BackendOptions options;
        options.server = "127.0.0.1:" + std::to_string(port);
        backend = &world.SetService<backend::Backend>(std::make_shared<backend::Backend>(world, options));
    }
    static TestWorld::Settings Settings(const std::filesystem::path& data) {
        TestWorld::Settings s;
        s.dataDir = data;
        return s;
    }
    bool Ready() {
        return WaitUntil([&] {
            world.RunFrames(1);
            return backend->remoteAuth().ready();
        });
    }
    template <class T>
    bool Await(const backend::Task<T>& task) {
        return WaitUntil([&] {
            world.RunFrames(1);
            return task.IsDone();
        });
    }
    std::string SignIn() {
        if (!Ready()) return "";
        auto task = backend->auth().SignInAnonymously();
        if (!Await(task) || !task.IsCompleted()) return "";
        return task.Result()->Uid();
    }
    backend::Task<void> Update(const std::string& base, UpdateMap values) {
        return backend->database().Child(base).Update(values);
    }
    // The failure text of a write or read that must be refused; "" when it was not.
    template <class T>
    std::string Refusal(const backend::Task<T>& task) {
        if (!Await(task)) return "(no answer)";
        return task.IsFailed() ? task.Failure().message : "";
    }
    Json Read(const std::string& path) {
        auto task = backend->database().Child(path).Get();
        if (!Await(task) || !task.IsCompleted()) return Json("(unreadable)");
        return task.Result().Value();
    }

    TestWorld world;
    backend::Backend* backend = nullptr;
};

bool IsDenied(const std::string& message) {
    return message.rfind("Permission denied", 0) == 0;
}

TEST(BackendEndToEnd, TwoAppsShareTheServerWithinTheRulesAndAResumeSurvivesARestart) {
    auto dir = BackendDir("two");
    auto server = std::make_unique<ServerProcess>(BackendArgs(dir));
    ASSERT_GT(server->WaitForPort(), 0) << server->Output();
    int port = server->PortAfter(ServerProcess::kBackendListening);
    ASSERT_GT(port, 0) << server->Output();

    App a(dir / "a", port), b(dir / "b", port);
    std::string uidA = a.SignIn(), uidB = b.SignIn();
    ASSERT_FALSE(uidA.empty());
    ASSERT_FALSE(uidB.empty());
    ASSERT_NE(uidA, uidB);

    NewPlayerTree::Inputs inputs;
    inputs.uid = uidA;
    inputs.number = "12345678";
    inputs.nickName = "Ana";
    auto create = a.backend->database().Root().Update(NewPlayerTree::Build(inputs));
    ASSERT_TRUE(a.Await(create));
    ASSERT_TRUE(create.IsCompleted()) << create.Failure().message;
    const std::string nodeA = "Players/" + uidA;
    Json coinsBefore = a.Read(nodeA + "/Currencies/Coins");
    ASSERT_TRUE(coinsBefore.is_number()) << coinsBefore.dump();

    std::vector<Json> seen;
    a.backend->database().Child(nodeA).OnValue([&](const backend::DbEvent& e) {
        EXPECT_FALSE(e.failed()) << e.error;
        seen.push_back(e.snapshot.Value());
    });
    ASSERT_TRUE(WaitUntil([&] {
        a.world.RunFrames(1);
        return !seen.empty();
    }));

    struct Refused {
        const char* what;
        std::string base;
        UpdateMap values;
    };
    const Refused refused[] = {
        {"another player's coins", nodeA + "/Currencies", {{"Coins", 99999}}},
        {"a player number naming another account",
         "PlayersID/87654321",
         {{"AccountUid", uidA}, {"NumberID", "87654321"}}},
        {"his own violations", "Players/" + uidB + "/Violations", {{"Ban", 0}}},
        {"a ranking entry carrying another account",
         "Ranking/Daily/" + uidB,
         {{"AccountUid", uidA}, {"Score", 5}}},
    };
    for (auto& r : refused) {
        SCOPED_TRACE(r.what);
        auto message = b.Refusal(b.Update(r.base, r.values));
        EXPECT_TRUE(IsDenied(message)) << message;
    }
    EXPECT_EQ(a.Read(nodeA + "/Currencies/Coins"), coinsBefore);
    EXPECT_EQ(b.Read(nodeA + "/User/NickName"), "Ana");
    EXPECT_TRUE(IsDenied(b.Refusal(b.backend->database().Child(nodeA + "/Currencies").Get())));

    // A's own next write reaches its listener; nothing of B's refused one did.
    auto write = a.Update(nodeA + "/Currencies", {{"Coins", 777}});
    ASSERT_TRUE(a.Await(write));
    ASSERT_TRUE(write.IsCompleted()) << write.Failure().message;
    ASSERT_TRUE(WaitUntil([&] {
        a.world.RunFrames(1);
        return seen.size() >= 2;
    }));
    a.world.RunFrames(5);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1]["Currencies"]["Coins"], 777);
    Json nodeBefore = a.Read(nodeA);

    // The server stops and comes back on the same folder and port: A resumes its session.
    EXPECT_EQ(server->Stop(), 0);
    server.reset();
    a.world.RunFrames(3);
    server = std::make_unique<ServerProcess>(BackendArgs(dir, port));
    ASSERT_GT(server->WaitForPort(), 0) << server->Output();
    ASSERT_EQ(server->PortAfter(ServerProcess::kBackendListening), port);
    ASSERT_TRUE(a.Ready());
    ASSERT_NE(a.backend->auth().CurrentUser(), nullptr);
    EXPECT_EQ(a.backend->auth().CurrentUser()->Uid(), uidA);
    EXPECT_EQ(a.Read(nodeA), nodeBefore);
    // So does a new start of the app with A's saved session.
    {
        std::filesystem::create_directories(dir / "a2" / "backend");
        std::filesystem::copy_file(dir / "a" / "backend" / "session.json",
                                   dir / "a2" / "backend" / "session.json");
        App again(dir / "a2", port);
        ASSERT_NE(again.backend->auth().CurrentUser(), nullptr);
        ASSERT_TRUE(again.Ready());
        ASSERT_NE(again.backend->auth().CurrentUser(), nullptr);
        EXPECT_EQ(again.backend->auth().CurrentUser()->Uid(), uidA);
        EXPECT_EQ(again.Read(nodeA), nodeBefore);
    }
    EXPECT_EQ(server->Stop(), 0);
    std::filesystem::remove_all(dir);
}

TEST(BackendEndToEnd, TwoLinksOfOneAccountWriteInTurnAndEveryStateSeenIsWhole) {
    auto dir = BackendDir("concurrent");
    ServerProcess server(BackendArgs(dir));
    ASSERT_GT(server.WaitForPort(), 0) << server.Output();
    int port = server.PortAfter(ServerProcess::kBackendListening);
    ASSERT_GT(port, 0) << server.Output();

    App one(dir / "one", port), two(dir / "two", port);
    std::string uid = one.SignIn();
    ASSERT_FALSE(uid.empty());
    auto link =
        one.backend->auth().CurrentUser()->LinkWithEmailCredential("dupla@example.com", "senha-boa-123");
    ASSERT_TRUE(one.Await(link));
    ASSERT_TRUE(link.IsCompleted()) << link.Failure().message;
    ASSERT_TRUE(two.Ready());
    auto signIn = two.backend->auth().SignInWithEmailAndPassword("dupla@example.com", "senha-boa-123");
    ASSERT_TRUE(two.Await(signIn));
    ASSERT_TRUE(signIn.IsCompleted()) << signIn.Failure().message;
    ASSERT_EQ(signIn.Result()->Uid(), uid);

    const std::string currencies = "Players/" + uid + "/Currencies";
    int seenStates = 0, torn = 0;
    auto watch = [&](const backend::DbEvent& e) {
        ASSERT_FALSE(e.failed()) << e.error;
        ++seenStates;
        if (e.snapshot.Child("Coins").Value() != e.snapshot.Child("Beans").Value()) ++torn;
    };
    one.backend->database().Child(currencies).OnValue(watch);
    two.backend->database().Child(currencies).OnValue(watch);

    std::vector<backend::Task<void>> writes;
    for (int i = 1; i <= 200; ++i) {
        writes.push_back(one.Update(currencies, {{"Coins", i}, {"Beans", i}}));
        writes.push_back(two.Update(currencies, {{"Coins", 1000 + i}, {"Beans", 1000 + i}}));
        one.world.RunFrames(1);
        two.world.RunFrames(1);
    }
    ASSERT_TRUE(WaitUntil([&] {
        one.world.RunFrames(1);
        two.world.RunFrames(1);
        return std::all_of(writes.begin(), writes.end(), [](auto& w) { return w.IsDone(); });
    }));
    for (auto& w : writes) EXPECT_TRUE(w.IsCompleted()) << w.Failure().message;
    Json final = one.Read(currencies);
    EXPECT_EQ(final["Coins"], final["Beans"]) << final.dump();
    EXPECT_TRUE(final["Coins"] == 200 || final["Coins"] == 1200) << final.dump();
    EXPECT_GT(seenStates, 2);
    EXPECT_EQ(torn, 0);
    EXPECT_EQ(server.Stop(), 0);
    std::filesystem::remove_all(dir);
}

// The child of the killed-client test: a run of this program that, before any test, issues the
// writes while the server is down, says so on the pipe and waits to be killed.
constexpr const char* kChildFolderEnv = "TRUCO_E2E_KILLED_CLIENT_DIR";
constexpr const char* kChildPortEnv = "TRUCO_E2E_KILLED_CLIENT_PORT";
constexpr const char* kChildPipeEnv = "TRUCO_E2E_KILLED_CLIENT_FD";

struct KilledClientChild : ::testing::Environment {
    void SetUp() override {
        const char* folder = std::getenv(kChildFolderEnv);
        if (!folder) return;
        App app(folder, std::atoi(std::getenv(kChildPortEnv)));
        app.world.RunFrames(1);
        if (!app.backend->auth().CurrentUser()) ::_exit(3);
        std::string uid = app.backend->auth().CurrentUser()->Uid();
        for (int i = 1; i <= 20; ++i) app.Update("Players/" + uid + "/Currencies", {{"Coins", i}});
        int fd = std::atoi(std::getenv(kChildPipeEnv));
        char done = '1';
        if (::write(fd, &done, 1) != 1) ::_exit(4);
        for (;;) {
            app.world.RunFrames(1);
            ::usleep(10000);
        }
    }
};
[[maybe_unused]] ::testing::Environment* const kKilledClientChild =
    ::testing::AddGlobalTestEnvironment(new KilledClientChild);

TEST(BackendEndToEnd, WritesOfAKilledClientAreDeliveredInOrderAndOnceByTheNextStart) {
    auto dir = BackendDir("killed");
    auto server = std::make_unique<ServerProcess>(BackendArgs(dir));
    ASSERT_GT(server->WaitForPort(), 0) << server->Output();
    int port = server->PortAfter(ServerProcess::kBackendListening);
    ASSERT_GT(port, 0) << server->Output();
    std::string uid;
    {
        App first(dir / "app", port);
        uid = first.SignIn();
        ASSERT_FALSE(uid.empty());
    }
    EXPECT_EQ(server->Stop(), 0);
    server.reset();

    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(fds[0]);
        ::setenv(kChildFolderEnv, (dir / "app").c_str(), 1);
        ::setenv(kChildPortEnv, std::to_string(port).c_str(), 1);
        ::setenv(kChildPipeEnv, std::to_string(fds[1]).c_str(), 1);
        // The environment runs before the first test, so one must be selected.
        ::execl("/proc/self/exe", "child", "--gtest_filter=BackendEndToEnd.WritesOfAKilledClient*", nullptr);
        ::_exit(127);
    }
    ::close(fds[1]);
    char done = 0;
    pollfd ready{fds[0], POLLIN, 0};
    bool issued = ::poll(&ready, 1, 60000) == 1 && ::read(fds[0], &done, 1) == 1;
    ::close(fds[0]);
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(issued) << "the child did not issue its writes";
    ASSERT_TRUE(WIFSIGNALED(status));

    server = std::make_unique<ServerProcess>(BackendArgs(dir, port));
    ASSERT_GT(server->WaitForPort(), 0) << server->Output();
    ASSERT_EQ(server->PortAfter(ServerProcess::kBackendListening), port);
    App next(dir / "app", port);
    ASSERT_TRUE(next.Ready());
    ASSERT_TRUE(WaitUntil([&] {
        next.world.RunFrames(1);
        return next.backend->remoteDatabase().pendingCount() == 0;
    }));
    EXPECT_EQ(next.Read("Players/" + uid + "/Currencies/Coins"), 20);
    std::string installation = next.backend->remoteDatabase().installation();
    EXPECT_EQ(server->Stop(), 0);
    server.reset();

    // The server's own records: the sequence applied, and each increase once, in order.
    SQLite::Database db((dir / "server" / "database.sqlite").string(), SQLite::OPEN_READONLY);
    SQLite::Statement seq(db, "SELECT seq FROM applied WHERE writer = ?1");
    seq.bind(1, installation + "/" + uid);
    ASSERT_TRUE(seq.executeStep());
    EXPECT_EQ(seq.getColumn(0).getInt64(), 20);
    SQLite::Statement audit(db, "SELECT old, new FROM audit WHERE leaf = ?1 ORDER BY id");
    audit.bind(1, "Players/" + uid + "/Currencies/Coins");
    std::vector<std::pair<std::string, std::string>> increases;
    while (audit.executeStep())
        increases.emplace_back(audit.getColumn(0).getString(), audit.getColumn(1).getString());
    ASSERT_EQ(increases.size(), 20u);
    for (int i = 1; i <= 20; ++i) {
        EXPECT_EQ(increases[i - 1].first, i == 1 ? "null" : std::to_string(i - 1));
        EXPECT_EQ(increases[i - 1].second, std::to_string(i));
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
