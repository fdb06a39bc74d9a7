// The TCP host on real sockets and real time, in process; every wait is bounded.
#include "platform/rooms/TcpTransport.h"

#include <gtest/gtest.h>

#include <asio.hpp>
#include <filesystem>
#include <thread>

#include "platform/engine/Log.h"
#include "platform/engine/testing/WaitUntil.h"

namespace platform::rooms {
namespace {

using engine::testing::WaitUntil;

// Sockets only: a file that another thread (the sanitizer's or the C library's) holds open for a
// moment must not shift the count.
std::size_t OpenSockets() {
    std::size_t n = 0;
    for (auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code ec;
        if (std::filesystem::read_symlink(entry.path(), ec).string().starts_with("socket:")) ++n;
    }
    return n;
}

class TcpServerFixture : public ::testing::Test {
  protected:
    void SetUp() override { engine::Log::SetConsoleLevel(engine::LogLevel::Error); }
    void TearDown() override {
        if (server) server->Stop();
        if (thread.joinable()) thread.join();
    }
    void Start(TcpServerSettings tcp) {
        tcp.bindAddress = "127.0.0.1";
        tcp.port = 0;
        ServerSettings core;
        core.appIds = {"app"};
        server = std::make_unique<TcpRoomServer>(tcp, core);
        server->Start();
        thread = std::thread([this] { server->Run(); });
    }
    asio::ip::tcp::endpoint endpoint() const { return {asio::ip::make_address("127.0.0.1"), server->port()}; }
    std::unique_ptr<TcpRoomServer> server;
    std::thread thread;
};

// A peer that stops reading and then sends a bad message: the core forgets it at once, and the
// transport must not keep its socket and unsent frames for as long as the peer keeps it open.
TEST_F(TcpServerFixture, ClosingConnectionWhosePeerStopsReadingIsReleased) {
    TcpServerSettings tcp;
    // The peer must not be silent this long before its bad message, even on a loaded machine.
    tcp.pingInterval = 1;
    tcp.silenceTimeout = 5;
    tcp.maxQueuedBytes = 256 * 1024 * 1024;  // the slow-reader cap is not what this is about
    Start(tcp);
    asio::io_context io;
    asio::ip::tcp::socket peer(io);
    peer.open(asio::ip::tcp::v4());
    peer.set_option(asio::socket_base::receive_buffer_size(4096));
    auto before = OpenSockets();  // everything but the server's end of this connection
    peer.connect(endpoint());
    ASSERT_TRUE(WaitUntil([&] { return OpenSockets() == before + 1; }));
    // Enough pings that their answers cannot all fit in the socket buffers: a write stays pending.
    auto ping = EncodeFrame(static_cast<std::uint8_t>(proto::Op::Ping), proto::EncodeBody(proto::Ping{1}));
    Bytes burst;
    for (int i = 0; i < 20000; ++i) burst.insert(burst.end(), ping.begin(), ping.end());
    for (int i = 0; i < 40; ++i) asio::write(peer, asio::buffer(burst));
    asio::write(peer, asio::buffer(EncodeFrame(200, Bytes{})));  // unknown opcode: the core drops it

    EXPECT_TRUE(WaitUntil([&] { return OpenSockets() == before; })) << "the server end is still open";
    peer.close();
}

}  // namespace
}  // namespace platform::rooms
