// TLS on the room port and the client link, on real sockets and real time; every wait is bounded
// and ends as soon as its condition holds.
#include "platform/rooms/Tls.h"

#include <gtest/gtest.h>
#include <openssl/err.h>
#include <openssl/ssl.h>

#include <algorithm>
#include <array>
#include <asio.hpp>
#include <numeric>
#include <optional>
#include <thread>

#include "platform/engine/Log.h"
#include "platform/engine/MainThreadQueue.h"
#include "platform/engine/testing/WaitUntil.h"
#include "platform/rooms/Protocol.h"
#include "platform/rooms/TcpTransport.h"
#include "platform/rooms/testing/TestCertsSuite.h"

namespace platform::rooms {
namespace {

using engine::testing::WaitUntil;
using Clock = std::chrono::steady_clock;
constexpr auto kBound = std::chrono::seconds(60);  // never reached by a passing run

class TlsTest : public testing::TestCertsSuite<::testing::TestWithParam<int>> {
  protected:
    void SetUp() override {
        ASSERT_FALSE(certs.empty()) << "openssl could not make the test certificates";
        engine::Log::SetConsoleLevel(engine::LogLevel::Error);
    }
    void TearDown() override {
        if (server) server->Stop();
        if (thread.joinable()) thread.join();
    }
    static std::string File(const std::string& name) { return (certs / name).string(); }

    void Start(const std::string& cert, TcpServerSettings tcp = {}, ServerSettings core = {}) {
        tcp.bindAddress = "127.0.0.1";
        tcp.port = 0;
        tcp.threads = GetParam();
        tcp.tls = TlsContext::Server(File(cert + ".pem"), File(cert + ".key"));
        core.appIds = {"app"};
        server = std::make_unique<TcpRoomServer>(tcp, core);
        server->Start();
        thread = std::thread([this] { server->Run(); });
    }
    std::string Address(const std::string& host = "127.0.0.1") const {
        return host + ":" + std::to_string(server->port());
    }

    std::unique_ptr<TcpRoomServer> server;
    std::thread thread;
};

// The game's link over TLS, its events drained by the test as the frame loop would.
struct Link {
    Link(const std::string& address, const std::string& caFile) {
        TcpClientSettings settings;
        settings.tls = TlsContext::Client(caFile);
        transport = std::make_unique<TcpClientTransport>(queue, settings);
        TransportEvents events;
        events.opened = [this] { opened = true; };
        events.frame = [this](std::uint8_t op, Bytes body) {
            ops.push_back(op);
            bodies.push_back(std::move(body));
        };
        events.closed = [this](DisconnectCause c) { closed = c; };
        transport->Open(address, std::move(events));
    }
    bool Until(const std::function<bool()>& pred) {
        return WaitUntil(
            [&] {
                queue.Drain();
                return pred();
            },
            kBound);
    }
    void Hello() {
        transport->Send(proto::MakeMessage(proto::Op::Hello,
                                           proto::Hello{proto::kProtocolVersion, "app", "4.0", "sa", ""}));
    }
    bool Welcomed() {
        return Until([&] { return closed.has_value() || !ops.empty(); }) && !ops.empty() &&
               ops.front() == static_cast<std::uint8_t>(proto::Op::Welcome);
    }
    engine::MainThreadQueue queue;
    std::unique_ptr<TcpClientTransport> transport;
    bool opened = false;
    std::vector<std::uint8_t> ops;
    std::vector<Bytes> bodies;
    std::optional<DisconnectCause> closed;
};

SharedFrame RpcFrame(std::int32_t seq) {
    ByteWriter w;
    proto::WriteRpc(w, 1, "RPC_Seq", proto::RpcTarget::All, 0, {Value(seq)});
    return std::make_shared<const Bytes>(EncodeFrame(static_cast<std::uint8_t>(proto::Op::Rpc), w.bytes()));
}

// A bare socket on the TLS port: what it says and whether the server has closed it.
struct RawPeer {
    explicit RawPeer(std::uint16_t port) : socket(io) {
        socket.connect({asio::ip::make_address("127.0.0.1"), port});
    }
    void Say(const Bytes& bytes) { asio::write(socket, asio::buffer(bytes)); }
    // True once the server has closed it (reading whatever comes, as an alert, until then).
    bool ClosedWithin(std::chrono::seconds bound) {
        socket.non_blocking(true);
        return WaitUntil(
            [&] {
                std::array<std::uint8_t, 4096> buffer{};
                std::error_code ec;
                socket.read_some(asio::buffer(buffer), ec);
                return ec && ec != asio::error::would_block;
            },
            bound);
    }
    asio::io_context io;
    asio::ip::tcp::socket socket;
};

TEST_P(TlsTest, ATrustedCertificateForTheAddressOrNameIsAcceptedAndTheLinkWorks) {
    Start("server");
    for (const char* host : {"127.0.0.1", "localhost"}) {
        Link link(Address(host), File("ca.pem"));
        ASSERT_TRUE(link.Until([&] { return link.opened || link.closed; })) << host;
        EXPECT_TRUE(link.opened) << host;
        link.Hello();
        EXPECT_TRUE(link.Welcomed()) << host;
    }
}

// Each refused certificate ends the link before anything is sent, as a failed secure link.
TEST_P(TlsTest, ARefusedCertificateFailsTheSecureLink) {
    struct Case {
        const char* name;
        const char* serverCert;
        const char* ca;
        const char* host;
    };
    const Case cases[] = {
        {"another authority", "server", "other-ca.pem", "127.0.0.1"},
        {"expired", "expired", "ca.pem", "127.0.0.1"},
        {"another address", "wrong-host", "ca.pem", "127.0.0.1"},
        {"another name", "wrong-host", "ca.pem", "localhost"},
    };
    for (const auto& c : cases) {
        Start(c.serverCert);
        Link link(Address(c.host), File(c.ca));
        ASSERT_TRUE(link.Until([&] { return link.closed.has_value() || link.opened; })) << c.name;
        EXPECT_FALSE(link.opened) << c.name;
        EXPECT_EQ(link.closed, DisconnectCause::SecureLinkFailed) << c.name;
        TearDown();
        server.reset();
    }
}

TEST(TlsEngineTest, TheClientChecksTheNameOrAddressItWasGiven) {
    auto certs = testing::MakeTestCerts("engine");
    ASSERT_FALSE(certs.empty());
    auto server =
        TlsContext::Server((certs / "wrong-host.pem").string(), (certs / "wrong-host.key").string());
    auto client = TlsContext::Client((certs / "ca.pem").string());
    struct Case {
        std::string host;
        bool accepted;
        std::string why;
    };
    const Case cases[] = {
        {"wrong-host.invalid", true, ""},
        {"10.255.255.1", true, ""},
        {"127.0.0.1", false, "IP address mismatch"},
        {"other.invalid", false, "hostname mismatch"},
        {"", false, "no server name"},
    };
    for (const auto& c : cases) {
        TlsEngine a(*client, c.host), b(*server);
        Bytes plain;
        a.Handshake();
        // The two sessions talk through memory until neither has anything more to say.
        for (int i = 0; i < 10 && (a.HasOutput() || b.HasOutput()); ++i) {
            if (a.HasOutput()) b.Feed(a.TakeOutput(), plain);
            if (b.HasOutput()) a.Feed(b.TakeOutput(), plain);
        }
        EXPECT_EQ(a.established(), c.accepted) << c.host << ": " << a.error();
        if (!c.accepted) {
            EXPECT_TRUE(a.verifyFailed()) << c.host;
            EXPECT_NE(a.error().find(c.why), std::string::npos) << c.host << ": " << a.error();
        }
    }
    std::error_code ec;
    std::filesystem::remove_all(certs, ec);
}

// Several records that came in one read are decrypted in one Read when they fit; what does not fit
// stays in the session, in order, for the next Read; a record cut in two yields nothing until whole.
TEST(TlsEngineTest, ReadTakesEveryRecordThatFitsAndKeepsTheRestInOrder) {
    auto certs = testing::MakeTestCerts("engine-read");
    ASSERT_FALSE(certs.empty());
    auto server = TlsContext::Server((certs / "server.pem").string(), (certs / "server.key").string());
    auto client = TlsContext::Client((certs / "ca.pem").string());
    TlsEngine a(*client, "127.0.0.1"), b(*server);
    Bytes plain;
    a.Handshake();
    for (int i = 0; i < 10 && (a.HasOutput() || b.HasOutput()); ++i) {
        if (a.HasOutput()) b.Feed(a.TakeOutput(), plain);
        if (b.HasOutput()) a.Feed(b.TakeOutput(), plain);
    }
    ASSERT_TRUE(a.established() && b.established()) << a.error() << b.error();
    Bytes sent;
    for (std::uint8_t r = 0; r < 3; ++r) {
        Bytes record(100, r);
        ASSERT_TRUE(a.Encrypt(record));  // one record each
        sent.insert(sent.end(), record.begin(), record.end());
    }
    Bytes cipher = a.TakeOutput();
    // The last record arrives in two parts.
    std::size_t cut = cipher.size() - 10;
    ASSERT_TRUE(b.Absorb(std::span(cipher.data(), cut)));
    std::array<std::uint8_t, 150> small{};
    Bytes got;
    std::size_t n = b.Read(small);
    EXPECT_EQ(n, small.size());  // the first record and half the second
    got.insert(got.end(), small.begin(), small.begin() + static_cast<std::ptrdiff_t>(n));
    EXPECT_TRUE(b.HasInput());
    std::array<std::uint8_t, 1000> large{};
    n = b.Read(large);
    EXPECT_EQ(n, 50u);  // the rest of the second; the third is not whole
    got.insert(got.end(), large.begin(), large.begin() + static_cast<std::ptrdiff_t>(n));
    EXPECT_EQ(b.Read(large), 0u);
    EXPECT_FALSE(b.failed());
    ASSERT_TRUE(b.Absorb(std::span(cipher.data() + cut, cipher.size() - cut)));
    n = b.Read(large);
    EXPECT_EQ(n, 100u);
    got.insert(got.end(), large.begin(), large.begin() + static_cast<std::ptrdiff_t>(n));
    EXPECT_FALSE(b.HasInput());
    EXPECT_EQ(got, sent);
    std::error_code ec;
    std::filesystem::remove_all(certs, ec);
}

// Two sessions in memory, past their handshake: a client (the sender here) and a server.
class TlsPairTest : public testing::TestCertsSuite<> {
  protected:
    void SetUp() override {
        ASSERT_FALSE(certs.empty()) << "openssl could not make the test certificates";
        serverContext = ServerContext();
        clientContext = ClientContext();
        Pair();
    }
    // A fresh pair of sessions.
    void Pair() {
        sender.emplace(*clientContext, "127.0.0.1");
        receiver.emplace(*serverContext);
        Bytes plain;
        sender->Handshake();
        for (int i = 0; i < 10 && (sender->HasOutput() || receiver->HasOutput()); ++i) {
            if (sender->HasOutput()) receiver->Feed(sender->TakeOutput(), plain);
            if (receiver->HasOutput()) sender->Feed(receiver->TakeOutput(), plain);
        }
        ASSERT_TRUE(sender->established() && receiver->established()) << sender->error() << receiver->error();
    }

    // Reads what the receiver holds, `size` bytes at a time, onto `got`: all of it, or one read.
    void Drain(std::size_t size, Bytes& got, bool release, bool all = true) {
        Bytes buffer(size);
        while (std::size_t n = receiver->Read(buffer)) {
            got.insert(got.end(), buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(n));
            if (release) receiver->ReleaseBuffers();
            if (!all) break;
        }
    }

    std::shared_ptr<const TlsContext> serverContext, clientContext;
    std::optional<TlsEngine> sender, receiver;
};

// Small records, several in one piece of ciphertext, and a message that takes several records,
// cut into pieces that end anywhere in a record: the receiver reads every byte once, in order,
// whatever its buffer, and giving its record buffers back between reads loses nothing.
TEST_F(TlsPairTest, TheReceiverGetsEveryByteInOrderHoweverTheCiphertextIsCut) {
    std::vector<Bytes> messages;
    for (std::size_t i = 0; i < 20; ++i) messages.emplace_back(1 + i * 11, static_cast<std::uint8_t>(i));
    messages.emplace_back(40000);
    std::iota(messages.back().begin(), messages.back().end(), std::uint8_t{0});
    Bytes sent;
    for (const auto& m : messages) sent.insert(sent.end(), m.begin(), m.end());

    struct Case {
        const char* name;
        std::size_t piece;  // ciphertext bytes per Absorb; 0: all at once
        std::size_t read;   // the reader's buffer
        bool release;       // ReleaseBuffers after every step
        bool drain = true;  // read all there is after each piece, or only once
    };
    const Case cases[] = {
        {"all at once", 0, 65536, false},
        {"byte by byte", 1, 65536, false},
        {"byte by byte into a small buffer", 1, 7, false},
        {"pieces across records into a buffer smaller than a record", 37, 100, false},
        {"pieces larger than a record, one small read after each", 20000, 100, false, false},
        {"all at once, buffers given back between reads", 0, 100, true},
        {"pieces, buffers given back between reads", 29, 50, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Pair();
        ASSERT_FALSE(HasFatalFailure());
        for (const auto& m : messages) ASSERT_TRUE(sender->Encrypt(m));  // a record or more each
        const Bytes input = sender->TakeOutput();
        Bytes got;
        std::size_t piece = c.piece ? c.piece : input.size();
        for (std::size_t at = 0; at < input.size(); at += piece) {
            ASSERT_TRUE(receiver->Absorb(std::span(input).subspan(at, std::min(piece, input.size() - at))));
            if (c.release) receiver->ReleaseBuffers();
            Drain(c.read, got, c.release, c.drain);
            ASSERT_FALSE(receiver->failed()) << receiver->error();
        }
        Drain(c.read, got, c.release);
        EXPECT_EQ(got, sent);
        EXPECT_FALSE(receiver->HasInput());
    }
}

// The buffer handed to TakeOutput may hold an earlier write's bytes: they are replaced, and do not
// turn up in a later output either.
TEST_F(TlsPairTest, TakeOutputReplacesWhatItsBufferHeld) {
    Bytes buffer(300, 0xee), plain;
    const Bytes first = {1, 2, 3}, second = {4, 5};
    ASSERT_TRUE(sender->Encrypt(first));
    sender->TakeOutput(buffer);
    ASSERT_TRUE(receiver->Feed(buffer, plain)) << receiver->error();
    EXPECT_EQ(plain, first);
    ASSERT_TRUE(sender->Encrypt(second));
    Bytes next(50, 0xdd);
    sender->TakeOutput(next);
    plain.clear();
    ASSERT_TRUE(receiver->Feed(next, plain)) << receiver->error();
    EXPECT_EQ(plain, second);
    EXPECT_FALSE(sender->HasOutput());
}

// An error some other OpenSSL use left on this thread's queue does not pass for the session's own:
// a record not yet whole is still only waiting, and the session goes on.
TEST_F(TlsPairTest, AnErrorLeftOnTheThreadIsNotTakenForTheSessions) {
    const Bytes message(100, 0x42);
    ASSERT_TRUE(sender->Encrypt(message));
    Bytes cipher = sender->TakeOutput();
    std::array<std::uint8_t, 256> buffer{};
    ERR_raise(ERR_LIB_SSL, SSL_R_BAD_PACKET);
    ASSERT_TRUE(receiver->Absorb(std::span(cipher.data(), cipher.size() - 1)));
    EXPECT_EQ(receiver->Read(buffer), 0u);
    EXPECT_FALSE(receiver->failed()) << receiver->error();
    ERR_raise(ERR_LIB_SSL, SSL_R_BAD_PACKET);
    ASSERT_TRUE(receiver->Absorb(std::span(cipher.data() + cipher.size() - 1, 1)));
    ASSERT_EQ(receiver->Read(buffer), message.size()) << receiver->error();
    EXPECT_TRUE(std::equal(message.begin(), message.end(), buffer.begin()));
    ERR_clear_error();
}

TEST(TlsContextTest, UnreadableFilesAreClearErrors) {
    auto certs = testing::MakeTestCerts("context");
    ASSERT_FALSE(certs.empty());
    auto f = [&](const char* name) { return (certs / name).string(); };
    struct Case {
        std::string cert, key, mentioned;
    };
    const Case cases[] = {
        {f("missing.pem"), f("server.key"), "missing.pem"},
        {f("server.pem"), f("missing.key"), "missing.key"},
        {f("server.pem"), f("expired.key"), "expired.key"},  // another certificate's key
        {f("server.key"), f("server.key"), "server.key"},
    };
    for (const auto& c : cases) {
        try {
            TlsContext::Server(c.cert, c.key);
            ADD_FAILURE() << c.cert << " " << c.key << " accepted";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(c.mentioned), std::string::npos) << e.what();
        }
    }
    EXPECT_THROW(TlsContext::Client(f("missing-ca.pem")), std::runtime_error);
    std::error_code ec;
    std::filesystem::remove_all(certs, ec);
}

// A client of the plain protocol is closed at once (not at its hello time-out), and the server
// goes on serving secure clients.
TEST_P(TlsTest, APlainClientIsClosedAtOnceAndTheServerServesOn) {
    TcpServerSettings tcp;
    tcp.helloTimeout = 600;
    tcp.silenceTimeout = 600;
    Start("server", tcp);
    RawPeer plain(server->port());
    plain.Say(EncodeFrame(static_cast<std::uint8_t>(proto::Op::Hello),
                          proto::EncodeBody(proto::Hello{proto::kProtocolVersion, "app", "4.0", "sa", ""})));
    EXPECT_TRUE(plain.ClosedWithin(kBound));
    Link link(Address(), File("ca.pem"));
    link.Hello();
    EXPECT_TRUE(link.Welcomed());
}

// Handshakes that never finish, or are malformed, are closed within the hello time-out; the
// server serves a secure client meanwhile.
TEST_P(TlsTest, AHandshakeThatNeverFinishesIsClosedWithinTheHelloTimeOut) {
    TcpServerSettings tcp;
    tcp.helloTimeout = 0.5;
    tcp.silenceTimeout = 600;
    Start("server", tcp);
    const Bytes partialRecord = {0x16, 0x03, 0x01, 0x02, 0x00, 0x01, 0x00};  // a hello's first bytes
    const Bytes badRecord = {0x16, 0x03, 0x01, 0xff, 0xff, 0x01};            // past the record limit
    auto started = Clock::now();
    RawPeer silent(server->port()), partial(server->port()), bad(server->port());
    partial.Say(partialRecord);
    bad.Say(badRecord);
    Link link(Address(), File("ca.pem"));
    link.Hello();
    EXPECT_TRUE(link.Welcomed());
    EXPECT_TRUE(bad.ClosedWithin(kBound));
    EXPECT_TRUE(silent.ClosedWithin(kBound));
    EXPECT_TRUE(partial.ClosedWithin(kBound));
    // Not before the time-out: it was the time-out that closed them.
    EXPECT_GE(Clock::now() - started, std::chrono::milliseconds(450));
}

// A joiner's TLS session moves with it to its room's thread, with the calls it sent right behind
// its join, and they arrive in order.
TEST_P(TlsTest, SecureConnectionsMoveToTheirRoomsThreadAndRelayInOrder) {
    ServerSettings core;
    core.openRpcs = {"RPC_Seq"};
    core.maxConnectionsPerAddress = 100;
    core.opsBurst = 10000;  // every peer comes from 127.0.0.1, and the rate is kept per address
    Start("server", {}, core);
    constexpr int kRooms = 4, kCalls = 20;
    for (int r = 0; r < kRooms; ++r) {
        auto name = "room-" + std::to_string(r);
        Link master(Address(), File("ca.pem")), joiner(Address(), File("ca.pem"));
        master.Hello();
        ASSERT_TRUE(master.Welcomed());
        RoomOptions o;
        o.maxPlayers = 4;
        master.transport->Send(proto::MakeMessage(proto::Op::CreateRoom, proto::CreateRoom{name, o, {}}));
        auto joined = static_cast<std::uint8_t>(proto::Op::RoomJoined);
        ASSERT_TRUE(
            master.Until([&] { return std::ranges::count(master.ops, joined) == 1 || master.closed; }));
        joiner.Hello();
        joiner.transport->Send(proto::MakeMessage(proto::Op::JoinRoom, proto::JoinRoom{name, "", {}}));
        for (int k = 0; k < kCalls; ++k) joiner.transport->Send(RpcFrame(k));
        std::vector<std::int32_t> heard;
        ASSERT_TRUE(master.Until([&] {
            heard.clear();
            for (std::size_t i = 0; i < master.ops.size(); ++i)
                if (master.ops[i] == static_cast<std::uint8_t>(proto::Op::RpcEvent)) {
                    auto e = proto::DecodeBody<proto::RpcEvent>(master.bodies[i]);
                    if (auto* v = e.args.size() == 1 ? e.args[0].get<std::int32_t>() : nullptr)
                        heard.push_back(*v);
                }
            return heard.size() == kCalls || master.closed;
        })) << "room "
            << r << ": " << heard.size() << " calls came";
        std::vector<std::int32_t> sent(kCalls);
        std::iota(sent.begin(), sent.end(), 0);
        EXPECT_EQ(heard, sent) << "room " << r;
    }
}

INSTANTIATE_TEST_SUITE_P(Threads, TlsTest, ::testing::Values(1, 3));

}  // namespace
}  // namespace platform::rooms
