// The TCP host on real sockets and real time, in process; every wait is bounded.
#include "platform/rooms/TcpTransport.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <sys/resource.h>

#include <asio.hpp>
#include <filesystem>
#include <thread>

#include "platform/engine/Log.h"
#include "platform/engine/Sanitizers.h"
#include "platform/engine/testing/WaitUntil.h"

namespace platform::rooms {
namespace {

using engine::testing::WaitUntil;
using Clock = std::chrono::steady_clock;

std::size_t OpenDescriptors() {
    std::size_t n = 0;
    for ([[maybe_unused]] auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) ++n;
    return n;
}

bool Until(const std::function<bool()>& pred, double seconds) {
    return WaitUntil(pred, std::chrono::milliseconds(static_cast<long>(seconds * 1000)));
}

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

// A bare client on a blocking socket: it writes what a test says and reads what comes, each read
// bounded (a passing run never comes near the bound).
class Peer {
  public:
    explicit Peer(const asio::ip::tcp::endpoint& server, int receiveBuffer = 0) : Peer() {
        if (receiveBuffer > 0) socket_.set_option(asio::socket_base::receive_buffer_size(receiveBuffer));
        Connect(server);
    }
    // Its descriptors are taken; it connects later.
    Peer() : socket_(io_) { socket_.open(asio::ip::tcp::v4()); }
    void Connect(const asio::ip::tcp::endpoint& server) {
        socket_.connect(server);
        socket_.set_option(asio::ip::tcp::no_delay(true));
    }
    template <class M>
    void Say(proto::Op op, const M& m) {
        Write(EncodeFrame(static_cast<std::uint8_t>(op), proto::EncodeBody(m)));
    }
    void SayEmpty(proto::Op op) { Write(EncodeFrame(static_cast<std::uint8_t>(op), Bytes{})); }
    void Hello(const std::string& user = "") {
        Say(proto::Op::Hello, proto::Hello{proto::kProtocolVersion, "app", "4.0", "sa", user});
        EXPECT_EQ(Next().opcode, static_cast<std::uint8_t>(proto::Op::Welcome));
    }
    // False once the server has closed the connection.
    bool Write(const Bytes& bytes) {
        std::error_code ec;
        asio::write(socket_, asio::buffer(bytes), ec);
        return !ec;
    }
    // The next frame other than a keep-alive; opcode 0 when the connection closed or nothing came.
    Frame Next(double seconds = 30) {
        auto end = Clock::now() +
                   std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
        for (;;) {
            while (auto f = decoder_.Next()) {
                auto op = static_cast<proto::Op>(f->opcode);
                if (op != proto::Op::Ping && op != proto::Op::Pong) return std::move(*f);
                if (op == proto::Op::Pong) ++pongs;
            }
            if (!Readable(end) || !ReadSome()) return {};
        }
    }
    // Reads and drops what comes until the server closes; false when it has not within the bound.
    // `meanwhile` runs between reads, about every 50 ms.
    bool ClosedWithin(double seconds, const std::function<void()>& meanwhile = {}) {
        auto end = Clock::now() +
                   std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
        while (Clock::now() < end) {
            if (Readable(Clock::now() + std::chrono::milliseconds(50)) && !ReadSome()) return true;
            if (meanwhile) meanwhile();
        }
        return false;
    }
    int pongs = 0;

  private:
    bool Readable(Clock::time_point until) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
        pollfd p{socket_.native_handle(), POLLIN, 0};
        return ::poll(&p, 1, static_cast<int>(std::max<long>(0, left))) > 0;
    }
    bool ReadSome() {
        std::array<std::uint8_t, 16384> buffer{};
        std::error_code ec;
        auto n = socket_.read_some(asio::buffer(buffer), ec);
        if (ec) return false;
        decoder_.Feed(std::span(buffer.data(), n));
        return true;
    }
    asio::io_context io_;
    asio::ip::tcp::socket socket_;
    FrameDecoder decoder_{1024 * 1024};
};

template <class M>
M As(const Frame& f, proto::Op op) {
    EXPECT_EQ(f.opcode, static_cast<std::uint8_t>(op));
    return f.opcode == static_cast<std::uint8_t>(op) ? proto::DecodeBody<M>(f.body) : M{};
}

// Each test runs with one event-loop thread and with several.
class TcpServerFixture : public ::testing::TestWithParam<int> {
  protected:
    void SetUp() override { engine::Log::SetConsoleLevel(engine::LogLevel::Error); }
    void TearDown() override {
        if (server) server->Stop();
        if (thread.joinable()) thread.join();
    }
    void Start(TcpServerSettings tcp, ServerSettings core = {}) {
        tcp.bindAddress = "127.0.0.1";
        tcp.port = 0;
        tcp.threads = GetParam();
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
TEST_P(TcpServerFixture, ClosingConnectionWhosePeerStopsReadingIsReleased) {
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
    // Nothing is answered before hello.
    asio::write(peer, asio::buffer(EncodeFrame(
                          static_cast<std::uint8_t>(proto::Op::Hello),
                          proto::EncodeBody(proto::Hello{proto::kProtocolVersion, "app", "4.0", "sa", ""}))));
    // Enough pings that their answers cannot all fit in the socket buffers: a write stays pending.
    auto ping = EncodeFrame(static_cast<std::uint8_t>(proto::Op::Ping), proto::EncodeBody(proto::Ping{1}));
    Bytes burst;
    for (int i = 0; i < 20000; ++i) burst.insert(burst.end(), ping.begin(), ping.end());
    for (int i = 0; i < 40; ++i) asio::write(peer, asio::buffer(burst));
    asio::write(peer, asio::buffer(EncodeFrame(200, Bytes{})));  // unknown opcode: the core drops it

    EXPECT_TRUE(WaitUntil([&] { return OpenSockets() == before; })) << "the server end is still open";
    peer.close();
}

Bytes RpcFrame(const std::string& method, proto::RpcTarget target, std::int32_t seq) {
    ByteWriter w;
    proto::WriteRpc(w, 1, method, target, 0, {Value(seq)});
    return EncodeFrame(static_cast<std::uint8_t>(proto::Op::Rpc), w.bytes());
}

// Rooms spread over the threads; a joiner moves to its room's thread with the calls it sent right
// behind its join, and they arrive in order; the lobby shows every thread's rooms.
TEST_P(TcpServerFixture, RoomsOnEveryThreadRelayInOrderAndShareOneLobby) {
    ServerSettings core;
    core.openRpcs = {"RPC_Seq"};
    core.maxConnectionsPerAddress = 100;
    core.opsBurst = 10000;  // every peer comes from 127.0.0.1, and the rate is kept per address
    core.lobbyInterval = 0.02;
    Start({}, core);
    Peer lobby(endpoint());
    lobby.Hello();
    lobby.SayEmpty(proto::Op::JoinLobby);
    EXPECT_EQ(lobby.Next().opcode, static_cast<std::uint8_t>(proto::Op::LobbyJoined));
    EXPECT_TRUE(As<proto::RoomList>(lobby.Next(), proto::Op::RoomList).full);

    constexpr int kRooms = 6, kCalls = 20;
    std::vector<std::unique_ptr<Peer>> peers;
    for (int r = 0; r < kRooms; ++r) {
        auto name = "room-" + std::to_string(r);
        auto& master = *peers.emplace_back(std::make_unique<Peer>(endpoint()));
        master.Hello("m" + std::to_string(r));
        RoomOptions o;
        o.maxPlayers = 4;
        master.Say(proto::Op::CreateRoom, proto::CreateRoom{name, o, {}});
        EXPECT_EQ(master.Next().opcode, static_cast<std::uint8_t>(proto::Op::RoomCreated));
        EXPECT_EQ(master.Next().opcode, static_cast<std::uint8_t>(proto::Op::RoomJoined));
        for (int j = 0; j < 2; ++j) {
            auto& joiner = *peers.emplace_back(std::make_unique<Peer>(endpoint()));
            joiner.Hello();
            // The join and the calls behind it in one write: they are on their way when it moves.
            auto bytes = EncodeFrame(static_cast<std::uint8_t>(proto::Op::JoinRoom),
                                     proto::EncodeBody(proto::JoinRoom{name, "", {}}));
            for (int k = 0; k < kCalls; ++k) {
                auto call = RpcFrame("RPC_Seq", proto::RpcTarget::All, k);
                bytes.insert(bytes.end(), call.begin(), call.end());
            }
            ASSERT_TRUE(joiner.Write(bytes));
            EXPECT_EQ(As<proto::RoomJoined>(joiner.Next(), proto::Op::RoomJoined).localActor, j + 2);
        }
        // The master heard each joiner arrive, then its calls, in the order sent.
        std::map<std::int32_t, std::int32_t> next;
        int events = 0;
        while (events < 2 * kCalls) {
            auto f = master.Next();
            ASSERT_NE(f.opcode, 0) << "room " << r << ": " << events << " calls came";
            if (f.opcode == static_cast<std::uint8_t>(proto::Op::PlayerJoined)) continue;
            auto e = As<proto::RpcEvent>(f, proto::Op::RpcEvent);
            ASSERT_EQ(e.args.size(), 1u);
            EXPECT_EQ(e.args[0], Value(next[e.sender]++)) << "from actor " << e.sender;
            ++events;
        }
        EXPECT_EQ(next, (std::map<std::int32_t, std::int32_t>{{2, kCalls}, {3, kCalls}}));
    }
    // The masters' calls reach both members of their rooms, in order.
    for (int r = 0; r < kRooms; ++r) {
        Bytes bytes;
        for (int k = 0; k < kCalls; ++k) {
            auto call = RpcFrame("RPC_Seq", proto::RpcTarget::Others, k);
            bytes.insert(bytes.end(), call.begin(), call.end());
        }
        ASSERT_TRUE(peers[static_cast<std::size_t>(r * 3)]->Write(bytes));
    }
    for (int r = 0; r < kRooms; ++r)
        for (int j = 1; j <= 2; ++j) {
            auto& joiner = *peers[static_cast<std::size_t>(r * 3 + j)];
            for (int k = 0; k < kCalls;) {
                auto f = joiner.Next();
                ASSERT_NE(f.opcode, 0);
                if (f.opcode != static_cast<std::uint8_t>(proto::Op::RpcEvent)) continue;
                auto e = As<proto::RpcEvent>(f, proto::Op::RpcEvent);
                if (e.sender != 1) continue;  // the other joiner's calls
                EXPECT_EQ(e.args.at(0), Value(k++));
            }
        }
    // One lobby, whatever thread a room is on.
    std::map<std::string, std::int32_t> listed;
    auto complete = [&] {
        if (listed.size() != kRooms) return false;
        for (auto& [name, count] : listed)
            if (count != 3) return false;
        return true;
    };
    while (!complete()) {
        auto f = lobby.Next();
        ASSERT_NE(f.opcode, 0) << listed.size() << " rooms listed";
        for (auto& e : As<proto::RoomList>(f, proto::Op::RoomList).entries) listed[e.name] = e.playerCount;
    }
}

// Connections that never say hello, or never finish a frame, or never read, held memory for ever.
TEST_P(TcpServerFixture, ConnectionWithoutHelloIsClosedAndNotAnswered) {
    TcpServerSettings tcp;
    tcp.helloTimeout = 0.3;
    tcp.pingInterval = 10;
    tcp.silenceTimeout = 60;  // only the hello deadline can close it
    Start(tcp);
    Peer peer(endpoint());
    auto ping = EncodeFrame(static_cast<std::uint8_t>(proto::Op::Ping), proto::EncodeBody(proto::Ping{1}));
    EXPECT_TRUE(peer.ClosedWithin(30, [&] { peer.Write(ping); }));
    EXPECT_EQ(peer.pongs, 0);
}

TEST_P(TcpServerFixture, TrickleOfBytesIsNoSignOfLife) {
    TcpServerSettings tcp;
    tcp.pingInterval = 0.1;
    tcp.silenceTimeout = 0.5;
    Start(tcp);
    Peer peer(endpoint());
    peer.Hello();
    // A frame announced at 1,000 bytes, sent a byte at a time.
    ASSERT_TRUE(peer.Write(Bytes{0, 0, 3, 232, static_cast<std::uint8_t>(proto::Op::Rpc)}));
    EXPECT_TRUE(peer.ClosedWithin(30, [&] { peer.Write(Bytes{0}); }));
}

TEST_P(TcpServerFixture, OutputThatDoesNotMoveClosesTheConnection) {
    TcpServerSettings tcp;
    tcp.pingInterval = 0.2;
    tcp.silenceTimeout = 1;
    tcp.maxQueuedBytes = 256 * 1024 * 1024;  // the slow-reader cap is not what this is about
    Start(tcp);
    Peer peer(endpoint(), 4096);
    peer.Hello();
    auto open = OpenDescriptors();  // the server's end of it included
    // Pings whose answers cannot all fit in the socket buffers, then one now and then: it is alive
    // and talking, and never reads.
    auto ping = EncodeFrame(static_cast<std::uint8_t>(proto::Op::Ping), proto::EncodeBody(proto::Ping{1}));
    Bytes burst;
    for (int i = 0; i < 20000; ++i) burst.insert(burst.end(), ping.begin(), ping.end());
    for (int i = 0; i < 40; ++i) ASSERT_TRUE(peer.Write(burst));
    EXPECT_TRUE(Until(
        [&] {
            peer.Write(ping);
            return OpenDescriptors() == open - 1;
        },
        30))
        << "the server end is still open";
}

// Out of descriptors, accepting failed at once, again and again, at full CPU.
TEST_P(TcpServerFixture, OutOfDescriptorsAcceptingWaitsAndOpenConnectionsAreServed) {
#if TRUCO_ADDRESS_SANITIZER
    // The sanitizers' runtime opens descriptors of its own to check memory, and fails without them.
    GTEST_SKIP() << "not with the sanitizers";
#endif
    TcpServerSettings tcp;
    tcp.helloTimeout = 60;
    Start(tcp);
    Peer served(endpoint());
    served.Hello();

    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &old), 0);
    rlimit low = old;
    low.rlim_cur = std::min<rlim_t>(old.rlim_cur, OpenDescriptors() + 64);
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &low), 0);
    Peer waiting;
    std::vector<int> filler;
    for (int fd; (fd = ::dup(0)) >= 0;) filler.push_back(fd);
    // The server's end of this one finds no descriptor left.
    waiting.Connect(endpoint());
    auto cpu = [] {
        rusage u{};
        getrusage(RUSAGE_SELF, &u);
        return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
               static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
    };
    auto cpuBefore = cpu();
    auto wallBefore = Clock::now();
    served.SayEmpty(proto::Op::JoinLobby);
    EXPECT_EQ(served.Next().opcode, static_cast<std::uint8_t>(proto::Op::LobbyJoined));
    std::this_thread::sleep_for(std::chrono::seconds(1));  // a window to measure CPU over, no deadline
    auto used = cpu() - cpuBefore;
    auto wall = std::chrono::duration<double>(Clock::now() - wallBefore).count();
    for (auto fd : filler) ::close(fd);
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &old), 0);
    EXPECT_LT(used, 0.3 * wall) << "the server spins while it cannot accept";

    // Descriptors back: the waiting connection gets in.
    waiting.Hello();
}

// A list longer than a slow reader may have queued used to go out whole, and the reader was dropped.
TEST_P(TcpServerFixture, LongRoomListReachesASlowLobbyReader) {
    TcpServerSettings tcp;
    tcp.maxQueuedBytes = 96 * 1024;
    ServerSettings core;
    core.maxConnectionsPerAddress = 1000;
    Start(tcp, core);
    constexpr int kRooms = 150;
    std::vector<std::unique_ptr<Peer>> masters;
    for (int r = 0; r < kRooms; ++r) {
        auto& m = *masters.emplace_back(std::make_unique<Peer>(endpoint()));
        m.Hello();
        RoomOptions o;
        o.lobbyKeys = {"Listed"};
        o.customRoomProperties = {{"Listed", Value(std::string(900, 'x'))}};
        m.Say(proto::Op::CreateRoom, proto::CreateRoom{"room-" + std::to_string(r), o, {}});
        EXPECT_EQ(m.Next().opcode, static_cast<std::uint8_t>(proto::Op::RoomCreated));
    }
    Peer lobby(endpoint(), 4096);
    lobby.Hello();
    lobby.SayEmpty(proto::Op::JoinLobby);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));  // it reads nothing for a while
    EXPECT_EQ(lobby.Next().opcode, static_cast<std::uint8_t>(proto::Op::LobbyJoined));
    std::set<std::string> listed;
    while (listed.size() < kRooms) {
        auto f = lobby.Next();
        ASSERT_NE(f.opcode, 0) << "dropped after " << listed.size() << " rooms";
        for (auto& e : As<proto::RoomList>(f, proto::Op::RoomList).entries) listed.insert(e.name);
    }
}

// Connections of one address count together over every thread, and one that has moved to its
// room's thread gives its place back when it closes, once.
TEST_P(TcpServerFixture, ConnectionsPerAddressCountOverEveryThread) {
    ServerSettings core;
    core.maxConnectionsPerAddress = 4;
    Start({}, core);
    const auto welcome = static_cast<std::uint8_t>(proto::Op::Welcome);
    auto greeted = [&] {
        auto p = std::make_unique<Peer>(endpoint());
        p->Say(proto::Op::Hello, proto::Hello{proto::kProtocolVersion, "app", "4.0", "sa", ""});
        return p->Next().opcode == welcome ? std::move(p) : nullptr;
    };
    std::vector<std::unique_ptr<Peer>> peers;
    for (int i = 0; i < 4; ++i) {
        auto& p = peers.emplace_back(greeted());
        ASSERT_TRUE(p) << i;
        RoomOptions o;
        o.maxPlayers = 4;
        p->Say(proto::Op::CreateRoom, proto::CreateRoom{"room-" + std::to_string(i), o, {}});
        EXPECT_EQ(p->Next().opcode, static_cast<std::uint8_t>(proto::Op::RoomCreated));
        EXPECT_EQ(p->Next().opcode, static_cast<std::uint8_t>(proto::Op::RoomJoined));
    }
    EXPECT_FALSE(greeted());
    peers[0].reset();
    peers[1].reset();
    std::vector<std::unique_ptr<Peer>> later;
    EXPECT_TRUE(Until(
        [&] {
            if (auto p = greeted()) later.push_back(std::move(p));
            return later.size() == 2;
        },
        30));
    EXPECT_FALSE(greeted());
}

INSTANTIATE_TEST_SUITE_P(Threads, TcpServerFixture, ::testing::Values(1, 3),
                         [](const auto& info) { return std::to_string(info.param) + "Threads"; });

}  // namespace
}  // namespace platform::rooms

// The ID token only goes over plain TCP to this machine, so what counts as "this machine" matters.
TEST(TcpAddress, LoopbackAddresses) {
    struct Case {
        const char* address;
        bool loopback;
    };
    const Case cases[] = {{"127.0.0.1:5055", true},
                          {"127.8.9.10:1", true},
                          {"localhost:5055", true},
                          {"[::1]:5055", true},
                          {"::1", true},
                          {"10.0.0.2:5055", false},
                          {"192.168.1.5:5055", false},
                          {"game.example:5055", false},
                          {"[2001:db8::1]:80", false},
                          {"", false},
                          {"[::1", false},
                          {"localhost.evil:1", false}};
    for (const auto& c : cases)
        EXPECT_EQ(platform::rooms::IsLoopbackAddress(c.address), c.loopback) << c.address;
}
