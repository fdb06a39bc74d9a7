// The real server binary over TLS, attacked from outside with broken handshakes on both ports:
// each is closed (the unfinished ones within the room's hello time-out), and a secure client is
// served all along. Every wait is on a condition, bounded generously for a loaded machine.
#include <gtest/gtest.h>

#include <algorithm>
#include <asio.hpp>
#include <filesystem>
#include <random>

#include "platform/backend/BackendProtocol.h"
#include "platform/engine/Log.h"
#include "platform/engine/MainThreadQueue.h"
#include "platform/engine/testing/WaitUntil.h"
#include "platform/rooms/Protocol.h"
#include "platform/rooms/TcpTransport.h"
#include "platform/rooms/Tls.h"
#include "platform/rooms/testing/TestCerts.h"
#include "testing/ServerProcess.h"

namespace {

using namespace platform::rooms;
using platform::engine::testing::WaitUntil;
using truco_server_testing::ServerProcess;
constexpr auto kBound = std::chrono::seconds(60);  // never reached by a passing run

int PortAfter(ServerProcess& server, const std::string& marker) {
    int port = 0;
    WaitUntil([&] {
        auto out = server.Output();
        if (auto at = out.find(marker); at != std::string::npos)
            port = std::stoi(out.substr(at + marker.size()));
        return port != 0 || !server.Alive();
    });
    return port;
}

// A bare socket that writes what it is given and tells when the server has closed it.
struct Attacker {
    Attacker(int port, const Bytes& bytes) : socket(io) {
        std::error_code ec;
        socket.connect({asio::ip::make_address("127.0.0.1"), static_cast<std::uint16_t>(port)}, ec);
        if (!ec && !bytes.empty()) asio::write(socket, asio::buffer(bytes), ec);
        socket.non_blocking(true, ec);
    }
    bool Closed() {
        std::array<std::uint8_t, 4096> buffer{};
        std::error_code ec;
        socket.read_some(asio::buffer(buffer), ec);
        return ec && ec != asio::error::would_block;
    }
    asio::io_context io;
    asio::ip::tcp::socket socket;
};

// The first flight of a real client: a whole ClientHello.
Bytes ClientHello(const TlsContext& client) {
    TlsEngine engine(client, "127.0.0.1");
    engine.Handshake();
    return engine.TakeOutput();
}

// A secure client that sends `frames` on `port`; true once the server's first answer is one of `answers`.
bool SecureHello(int port, const std::shared_ptr<const TlsContext>& ca,
                 const std::vector<SharedFrame>& frames, const std::vector<std::uint8_t>& answers) {
    platform::engine::MainThreadQueue queue;
    TcpClientSettings settings;
    settings.tls = ca;
    settings.pingInterval = 1e9;
    TcpClientTransport link(queue, settings);
    std::vector<std::uint8_t> ops;
    bool closed = false;
    TransportEvents events;
    // The backend's keep-alive is not the rooms': its pings are not what this waits for.
    events.frame = [&](std::uint8_t op, Bytes) {
        if (op != platform::backend::wire::kPing) ops.push_back(op);
    };
    events.closed = [&](DisconnectCause) { closed = true; };
    link.Open("127.0.0.1:" + std::to_string(port), std::move(events));
    for (auto& f : frames) link.Send(f);
    WaitUntil(
        [&] {
            queue.Drain();
            return !ops.empty() || closed;
        },
        kBound);
    link.Close();
    return !ops.empty() && std::ranges::count(answers, ops.front()) == 1;
}

TEST(OutsideAttack, OverTlsBrokenHandshakesAreClosedAndASecureClientIsServed) {
    platform::engine::Log::SetConsoleLevel(platform::engine::LogLevel::Error);
    auto certs = platform::rooms::testing::MakeTestCerts("attack");
    ASSERT_FALSE(certs.empty());
    auto data = certs / "backend";
    ServerProcess server(std::vector<std::string>{"--bind", "127.0.0.1", "--port", "0", "--app-id", "atk",
                                                  "--tls-cert", (certs / "server.pem").string(), "--tls-key",
                                                  (certs / "server.key").string(), "--backend-port", "0",
                                                  "--backend-data", data.string()});
    const int roomPort = server.WaitForPort();
    ASSERT_GT(roomPort, 0) << server.Output();
    const int backendPort = PortAfter(server, "backend listening on 127.0.0.1:");
    ASSERT_GT(backendPort, 0) << server.Output();
    auto ca = TlsContext::Client((certs / "ca.pem").string());

    std::mt19937 random(32);
    Bytes noise(4096);
    for (auto& b : noise) b = static_cast<std::uint8_t>(random());
    Bytes garbageRecord = {0x16, 0x03, 0x03, 0x00, 0x10};
    garbageRecord.insert(garbageRecord.end(), 16, 0xaa);
    auto hello = ClientHello(*ca);
    Bytes cutHello(hello.begin(), hello.begin() + 20);
    Bytes helloTwice = hello;
    helloTwice.insert(helloTwice.end(), hello.begin(), hello.end());
    struct Row {
        const char* name;
        Bytes bytes;
        bool stalls;  // says nothing wrong, only never finishes: closed by the time-out
    };
    const Row rows[] = {
        {"the plain protocol's hello",
         EncodeFrame(static_cast<std::uint8_t>(proto::Op::Hello),
                     proto::EncodeBody(proto::Hello{proto::kProtocolVersion, "atk", "4.0", "sa", ""})),
         false},
        {"random bytes", noise, false},
        {"a record past the size limit", {0x16, 0x03, 0x01, 0xff, 0xff, 0x01, 0x00}, false},
        {"a handshake record of garbage", garbageRecord, false},
        {"a client hello twice", helloTwice, false},
        {"nothing at all", {}, true},
        {"an unfinished record", {0x16, 0x03, 0x01, 0x02, 0x00, 0x01, 0x00}, true},
        {"a client hello cut short", cutHello, true},
        {"a whole client hello and no more", hello, true},
    };
    // A secure client of each port is welcomed.
    auto served = [&] {
        auto room = SecureHello(
            roomPort, ca,
            {proto::MakeMessage(proto::Op::Hello,
                                proto::Hello{proto::kProtocolVersion, "atk", "4.0", "sa", ""})},
            // With a backend on, a Hello without an ID token is refused: an answer
            // all the same.
            {static_cast<std::uint8_t>(proto::Op::Welcome), static_cast<std::uint8_t>(proto::Op::Refuse)});
        // The backend's Welcome is kept by the transport (its opcode is the rooms' pong): an
        // answered request shows it served the secure client.
        namespace wire = platform::backend::wire;
        auto backend = SecureHello(
            backendPort, ca,
            {wire::MakeFrame(wire::kHello,
                             {{"protocol", wire::kProtocolVersion}, {"appId", "truco"}, {"appVersion", "1"}}),
             wire::MakeFrame(wire::kRequest, {{"id", 1}, {"op", "NoSuchOperation"}})},
            {wire::kFail});
        EXPECT_TRUE(room);
        EXPECT_TRUE(backend);
        return room && backend;
    };
    std::vector<std::pair<std::string, std::unique_ptr<Attacker>>> attackers;
    for (const auto& row : rows) {
        attackers.emplace_back(std::string("room port: ") + row.name,
                               std::make_unique<Attacker>(roomPort, row.bytes));
        // The backend's silence time-out is long: only the rows it refuses at once are tried there.
        if (!row.stalls)
            attackers.emplace_back(std::string("backend port: ") + row.name,
                                   std::make_unique<Attacker>(backendPort, row.bytes));
    }
    EXPECT_TRUE(served());
    for (auto& [name, attacker] : attackers)
        EXPECT_TRUE(WaitUntil([&a = attacker] { return a->Closed(); }, kBound)) << name;
    EXPECT_TRUE(server.Alive());
    EXPECT_TRUE(served());
    EXPECT_EQ(server.Stop(), 0) << server.Output();
    std::error_code ec;
    std::filesystem::remove_all(certs, ec);
}

}  // namespace
