#include "RoomIdentity.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <thread>

#include "platform/engine/Log.h"
#include "platform/rooms/TcpTransport.h"
#include "testing/BackendWireClient.h"
#include "testing/RawConnection.h"
#include "testing/ServerProcess.h"

namespace {
using truco_server_testing::BackendWireClient;
using truco_server_testing::RawConnection;
using truco_server_testing::ServerProcess;
namespace proto = platform::rooms::proto;
using proto::Op;
constexpr double kWait = 60;

std::filesystem::path FreshDir(const std::string& name) {
    auto dir =
        std::filesystem::temp_directory_path() / ("truco-identity-" + name + "-" + std::to_string(getpid()));
    std::filesystem::remove_all(dir);
    return dir;
}

// What the room server answers a Hello: the user id it took (from the room the connection then
// creates), or the refusal's cause.
struct HelloOutcome {
    bool welcomed = false;
    std::string userId;
    std::int32_t refusal = 0;
    std::string message;
};

HelloOutcome SayHello(int roomPort, const std::string& claimed, const std::string& token,
                      const std::string& room) {
    RawConnection c(roomPort, "127.0.0.1");
    HelloOutcome out;
    if (!c.connected()) return out;
    c.SendMessage(Op::Hello,
                  proto::HelloWithToken{{proto::kProtocolVersion, "truco", "4.0", "sa", claimed}, token});
    auto reply = c.WaitFor(
        [](auto& f) {
            return f.opcode == static_cast<std::uint8_t>(Op::Welcome) ||
                   f.opcode == static_cast<std::uint8_t>(Op::Refuse);
        },
        kWait);
    if (!reply) return out;
    if (reply->opcode == static_cast<std::uint8_t>(Op::Refuse)) {
        auto refusal = proto::DecodeBody<proto::Refuse>(reply->body);
        out.refusal = refusal.cause;
        out.message = refusal.message;
        EXPECT_TRUE(c.ClosedWithin(kWait));
        return out;
    }
    out.welcomed = true;
    platform::rooms::RoomOptions options;
    options.maxPlayers = 4;
    options.publishUserId = true;
    c.SendMessage(Op::CreateRoom, proto::CreateRoom{room, options, {}});
    auto joined = c.WaitFor(Op::RoomJoined, kWait);
    if (!joined) return out;
    auto m = proto::DecodeBody<proto::RoomJoined>(joined->body);
    for (auto& p : m.players)
        if (p.actor == m.localActor) out.userId = p.userId;
    return out;
}

constexpr auto kRefused = static_cast<std::int32_t>(platform::rooms::DisconnectCause::InvalidAuthentication);

TEST(RoomIdentity, WithTheBackendOnARoomHelloIsTheAccountItsTokenProves) {
    auto dir = FreshDir("process");
    ServerProcess server(
        {"--bind", "127.0.0.1", "--port", "0", "--backend-port", "0", "--backend-data", dir.string()});
    int roomPort = server.WaitForPort();
    ASSERT_GT(roomPort, 0) << server.Output();
    int backendPort = server.PortAfter(ServerProcess::kBackendListening);
    ASSERT_GT(backendPort, 0) << server.Output();

    BackendWireClient ana(backendPort), bia(backendPort);
    ASSERT_TRUE(ana.Hello(kWait) && bia.Hello(kWait));
    auto a = ana.SignInAnonymously(kWait);
    auto b = bia.SignInAnonymously(kWait);
    ASSERT_FALSE(a.uid.empty() || a.idToken.empty() || b.uid.empty());

    struct Case {
        const char* name;
        std::string claimed, token;
        std::string joinedAs;  // "" when refused
    };
    std::vector<Case> cases = {
        {"own id and own token", a.uid, a.idToken, a.uid},
        {"no id claimed", "", b.idToken, b.uid},
        {"another account's id", b.uid, a.idToken, ""},
        {"a token this server never issued", a.uid, std::string(64, 'a'), ""},
        {"a session token is not an ID token", a.uid, a.session, ""},
        {"no token", a.uid, "", ""},
    };
    int n = 0;
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto out = SayHello(roomPort, c.claimed, c.token, "sala-" + std::to_string(++n));
        if (c.joinedAs.empty()) {
            EXPECT_FALSE(out.welcomed);
            EXPECT_EQ(out.refusal, kRefused);
            EXPECT_FALSE(out.message.empty());
        } else {
            EXPECT_TRUE(out.welcomed);
            EXPECT_EQ(out.userId, c.joinedAs);
        }
    }
    EXPECT_EQ(server.Stop(), 0);
    std::filesystem::remove_all(dir);
}

TEST(RoomIdentity, WithoutABackendUserIdsStayTheClientsOwn) {
    ServerProcess server({"--bind", "127.0.0.1", "--port", "0"});
    int roomPort = server.WaitForPort();
    ASSERT_GT(roomPort, 0) << server.Output();
    auto out = SayHello(roomPort, "quem-eu-disser", "", "sala");
    EXPECT_TRUE(out.welcomed);
    EXPECT_EQ(out.userId, "quem-eu-disser");
    EXPECT_EQ(server.Stop(), 0);
}

// In one process, with the backend's clock in the test's hands: a token past its hour, and one of
// another backend, are refused like a forged one.
TEST(RoomIdentity, ExpiredAndForeignTokensAreRefused) {
    platform::engine::Log::SetConsoleLevel(platform::engine::LogLevel::Error);
    auto now = std::make_shared<std::atomic<std::int64_t>>(1'800'000'000);
    auto backendOn = [&](const std::string& name) {
        platform::backend::BackendTcpSettings tcp;
        tcp.port = 0;
        platform::backend::BackendServerSettings core;
        core.dataDir = FreshDir(name);
        core.nowSeconds = [now] { return now->load(); };
        core.hasher = std::make_shared<platform::backend::PasswordHasher>(
            platform::backend::PasswordHasher::Strength::Minimal);
        auto backend = std::make_unique<platform::backend::BackendTcpServer>(tcp, core);
        backend->Start();
        return backend;
    };
    auto backend = backendOn("own");
    auto other = backendOn("other");
    platform::rooms::TcpServerSettings tcp;
    tcp.bindAddress = "127.0.0.1";
    tcp.port = 0;
    platform::rooms::ServerSettings rooms;
    rooms.appIds = {"truco"};
    ProveRoomIdentities(rooms, *backend);
    platform::rooms::TcpRoomServer server(tcp, rooms);
    server.Start();
    std::thread loop([&] { server.Run(); });

    BackendWireClient mine(backend->port()), foreign(other->port());
    ASSERT_TRUE(mine.Hello(kWait) && foreign.Hello(kWait));
    auto a = mine.SignInAnonymously(kWait);
    auto f = foreign.SignInAnonymously(kWait);
    ASSERT_FALSE(a.idToken.empty() || f.idToken.empty());

    EXPECT_TRUE(SayHello(server.port(), a.uid, a.idToken, "antes").welcomed);
    EXPECT_EQ(SayHello(server.port(), f.uid, f.idToken, "outro").refusal, kRefused);
    EXPECT_EQ(SayHello(server.port(), "", f.idToken, "outro").refusal, kRefused);
    now->fetch_add(3600);
    EXPECT_EQ(SayHello(server.port(), a.uid, a.idToken, "depois").refusal, kRefused);
    // A fresh token of the same connection proves the account again.
    auto renewed = mine.Ask({{"op", "GetIdToken"}}, kWait);
    ASSERT_TRUE(renewed.value("ok", false)) << renewed.dump();
    auto out = SayHello(server.port(), a.uid, renewed["value"].get<std::string>(), "renovada");
    EXPECT_TRUE(out.welcomed);
    EXPECT_EQ(out.userId, a.uid);

    server.Stop();
    loop.join();
    backend->Stop();
    other->Stop();
    FreshDir("own");  // removes what the backends kept
    FreshDir("other");
}

}  // namespace
