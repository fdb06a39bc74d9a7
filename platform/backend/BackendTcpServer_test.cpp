#include "platform/backend/BackendTcpServer.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fcntl.h>

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

#include "platform/backend/AuthError.h"

#include "platform/engine/Log.h"
#include "platform/engine/MainThreadQueue.h"
#include "platform/engine/testing/TestWorld.h"
#include "platform/engine/testing/WaitUntil.h"
#include "platform/rooms/TcpTransport.h"
#include "platform/rooms/testing/TestCerts.h"

namespace platform::backend {
namespace {

// A plain socket to the server, writing whatever bytes it is given.
class Socket {
  public:
    // From `from` (an address of 127.0.0.0/8), so that tests can play several clients' addresses.
    // `receiveBuffer` (bytes, 0: the system's) set small makes a reader the server cannot fill.
    explicit Socket(std::uint16_t port, const char* from = "127.0.0.1", int receiveBuffer = 0) {
        fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd_ >= 0 && receiveBuffer > 0)
            setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
        sockaddr_in own{};
        own.sin_family = AF_INET;
        inet_pton(AF_INET, from, &own.sin_addr);
        if (fd_ >= 0) bind(fd_, reinterpret_cast<sockaddr*>(&own), sizeof own);
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(port);
        inet_pton(AF_INET, "127.0.0.1", &to.sin_addr);
        if (fd_ >= 0 && connect(fd_, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) {
            close(fd_);
            fd_ = -1;
        }
    }
    ~Socket() {
        if (fd_ >= 0) close(fd_);
    }
    bool Write(const rooms::Bytes& bytes) {
        std::size_t sent = 0;
        while (fd_ >= 0 && sent < bytes.size()) {
            auto n = send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) return false;
            sent += static_cast<std::size_t>(n);
        }
        return fd_ >= 0;
    }
    bool Send(wire::Opcode op, const Json& body) { return Write(*wire::MakeFrame(op, body)); }
    // The next frame that is not a ping; nullopt once the server closed the connection (or a
    // minute passed, which a passing run never sees).
    std::optional<rooms::Frame> Next() {
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        for (;;) {
            while (auto f = decoder_.Next())
                if (f->opcode != wire::kPing) return f;
            auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
            if (fd_ < 0 || left.count() <= 0) return std::nullopt;
            pollfd p{fd_, POLLIN, 0};
            if (poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
            std::array<std::uint8_t, 65536> buffer;
            auto n = recv(fd_, buffer.data(), buffer.size(), 0);
            if (n <= 0 || !decoder_.Feed(std::span(buffer.data(), static_cast<std::size_t>(n))))
                return std::nullopt;
        }
    }
    bool connected() const { return fd_ >= 0; }

    // The next frame that is not a ping within `seconds`; nullopt when none came (or it closed).
    std::optional<rooms::Frame> NextWithin(double seconds) {
        auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        for (;;) {
            while (auto f = decoder_.Next())
                if (f->opcode != wire::kPing) return f;
            auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
            if (fd_ < 0 || left.count() <= 0) return std::nullopt;
            pollfd p{fd_, POLLIN, 0};
            if (poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
            std::array<std::uint8_t, 65536> buffer;
            auto n = recv(fd_, buffer.data(), buffer.size(), 0);
            if (n <= 0 || !decoder_.Feed(std::span(buffer.data(), static_cast<std::size_t>(n)))) {
                closed_ = true;
                return std::nullopt;
            }
        }
    }
    // True once the server has closed the connection, within `seconds` (whatever it sends first
    // is read and dropped).
    bool ClosedWithin(double seconds) {
        auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!closed_ && std::chrono::steady_clock::now() < end) NextWithin(0.05);
        return closed_;
    }
    // Writes what the server takes, waiting up to `patience` seconds for it to take more; the bytes
    // written (the rest is the server's to refuse by not reading).
    std::size_t WriteWhileTaken(const rooms::Bytes& bytes, double patience) {
        int flags = fcntl(fd_, F_GETFL);
        fcntl(fd_, F_SETFL, flags | O_NONBLOCK);
        std::size_t sent = 0;
        while (sent < bytes.size()) {
            auto n = send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
            if (n > 0) {
                sent += static_cast<std::size_t>(n);
                continue;
            }
            if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) break;
            pollfd p{fd_, POLLOUT, 0};
            if (poll(&p, 1, static_cast<int>(patience * 1000)) <= 0) break;
        }
        fcntl(fd_, F_SETFL, flags);
        return sent;
    }

  private:
    int fd_ = -1;
    bool closed_ = false;
    rooms::FrameDecoder decoder_{wire::kMaxFrame};
};

// A password hasher that holds every check while it is shut, as a slow check under load would.
class GateHasher : public PasswordHasher {
  public:
    GateHasher() : PasswordHasher(Strength::Minimal) {}
    std::string Hash(const std::string& password) const override {
        Wait();
        return PasswordHasher::Hash(password);
    }
    bool Verify(const std::string& hash, const std::string& password) const override {
        Wait();
        return PasswordHasher::Verify(hash, password);
    }
    void Shut() {
        std::lock_guard lock(mutex_);
        open_ = false;
    }
    void Open() {
        {
            std::lock_guard lock(mutex_);
            open_ = true;
        }
        opened_.notify_all();
    }

  private:
    void Wait() const {
        std::unique_lock lock(mutex_);
        opened_.wait(lock, [this] { return open_; });
    }
    mutable std::mutex mutex_;
    mutable std::condition_variable opened_;
    bool open_ = true;
};

int FailureCode(const rooms::Frame& f) {
    if (f.opcode != wire::kFail) return 0;
    auto body = wire::ParseBody(f.body);
    auto failure = body ? wire::DecodeFailure(*body) : TaskFailure{};
    return failure.errors.empty() ? 1 : failure.errors.front().code;
}

constexpr int kTooManyRequests = static_cast<int>(AuthError::TooManyRequests);

rooms::Bytes Header(std::uint32_t length, std::uint8_t opcode) {
    return {static_cast<std::uint8_t>(length >> 24), static_cast<std::uint8_t>(length >> 16),
            static_cast<std::uint8_t>(length >> 8), static_cast<std::uint8_t>(length), opcode};
}

struct TcpTest : ::testing::Test {
    using Adjust = std::function<void(BackendTcpSettings&, BackendServerSettings&)>;
    void SetUp() override {
        engine::Log::SetConsoleLevel(engine::LogLevel::Error);
        StartWith({});
    }
    void TearDown() override {
        gate->Open();
        server.reset();
    }
    void StartWith(const Adjust& adjust) {
        server.reset();
        BackendTcpSettings tcp;
        tcp.port = 0;
        BackendServerSettings core;
        core.dataDir = world.persistentDataPath() / "server";
        core.hasher = gate;
        if (adjust) adjust(tcp, core);
        server = std::make_unique<BackendTcpServer>(tcp, core);
        server->Start();
    }
    std::unique_ptr<Socket> Greeted(const char* from = "127.0.0.1", int receiveBuffer = 0) {
        auto s = std::make_unique<Socket>(server->port(), from, receiveBuffer);
        EXPECT_TRUE(s->Send(wire::kHello,
                            {{"protocol", wire::kProtocolVersion}, {"appId", "t"}, {"appVersion", "1"}}));
        auto welcome = s->Next();
        EXPECT_TRUE(welcome && welcome->opcode == wire::kWelcome);
        return s;
    }
    // A request of `op` with `fields`, and its answer.
    static std::optional<rooms::Frame> Ask(Socket& s, std::uint64_t id, Json fields) {
        fields["id"] = id;
        if (!s.Send(wire::kRequest, fields)) return std::nullopt;
        return s.Next();
    }
    engine::testing::TestWorld world;
    std::shared_ptr<GateHasher> gate = std::make_shared<GateHasher>();
    std::unique_ptr<BackendTcpServer> server;
};

TEST_F(TcpTest, AMalformedOrOversizedFrameClosesTheConnectionAndOnlyThat) {
    const std::uint32_t limit = static_cast<std::uint32_t>(wire::kMaxFrame);
    struct Case {
        const char* name;
        rooms::Bytes bytes;
    };
    rooms::Bytes atLimit = Header(limit, wire::kRequest);
    // A request of exactly the largest frame: read whole, then refused as too large an update.
    std::string text = R"({"id":1,"op":"Update","query":{"path":""},"values":{"a":")";
    text += std::string(limit - 1 - text.size() - 3, 'x') + "\"}}";
    atLimit.insert(atLimit.end(), text.begin(), text.end());
    const Case closing[] = {
        {"zero length", Header(0, wire::kRequest)},
        {"one byte over the largest frame", Header(limit + 1, wire::kRequest)},
        {"a length no frame has", Header(0xFFFFFFFFu, wire::kHello)},
    };
    auto bystander = Greeted();
    for (auto& c : closing) {
        SCOPED_TRACE(c.name);
        auto s = Greeted();
        ASSERT_TRUE(s->Write(c.bytes));
        EXPECT_EQ(s->Next(), std::nullopt);  // closed, nothing answered
    }
    auto s = Greeted();
    ASSERT_TRUE(s->Write(atLimit));
    auto answer = s->Next();
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->opcode, wire::kFail);
    // The other connections go on.
    ASSERT_TRUE(bystander->Send(wire::kRequest, {{"id", 5}, {"op", "SignInAnonymously"}}));
    auto reply = bystander->Next();
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->opcode, wire::kOk);
}

// Each new connection used to start with a full bucket: reconnecting reset the rate limit. Past
// its bucket an address is now held unread until the bucket refills, and then served.
TEST_F(TcpTest, TheRequestRateIsCountedPerAddressOverItsConnectionsAndReconnects) {
    auto now = std::make_shared<std::atomic<double>>(0);
    StartWith([now](BackendTcpSettings&, BackendServerSettings& core) {
        core.clock = [now] { return now->load(); };
        core.opsPerSecond = 1;
        core.opsBurst = 6;
    });
    auto get = [](Socket& s, std::uint64_t id) {
        return s.Send(wire::kRequest, {{"id", id}, {"op", "Get"}, {"query", {{"path", "Players/nobody"}}}});
    };
    auto served = [](std::optional<rooms::Frame> answer) {
        return answer && FailureCode(*answer) != kTooManyRequests;
    };
    auto first = Greeted(), second = Greeted();
    for (std::uint64_t id = 1; id <= 3; ++id) {
        ASSERT_TRUE(get(*first, id) && get(*second, id));
        EXPECT_TRUE(served(first->Next())) << id;
        EXPECT_TRUE(served(second->Next())) << id;
    }
    ASSERT_TRUE(get(*second, 4));
    EXPECT_EQ(second->NextWithin(0.3), std::nullopt) << "held until the bucket refills, not answered";
    first.reset();
    auto again = Greeted();
    ASSERT_TRUE(get(*again, 1));
    EXPECT_EQ(again->NextWithin(0.3), std::nullopt)
        << "a new connection starts with the bucket as it was left";
    auto elsewhere = Greeted("127.0.0.2");
    ASSERT_TRUE(get(*elsewhere, 1));
    EXPECT_TRUE(served(elsewhere->Next())) << "another address has its own";
    // Once the bucket holds tokens again, what waited is served.
    *now = 2.0;
    EXPECT_TRUE(served(second->Next()));
    EXPECT_TRUE(served(again->Next()));
}

// Over-rate requests used to be parsed and refused one by one on the store thread, so a flooding
// address cost it a request and an answer each. Now the store sees no more than the bucket lets
// through: every request it handles is answered, so the answers count them.
TEST_F(TcpTest, AFloodFromOneAddressReachesTheStoreOnlyAtItsRate) {
    constexpr double kBurst = 20, kRate = 10;
    auto now = std::make_shared<std::atomic<double>>(0);
    StartWith([now](BackendTcpSettings& tcp, BackendServerSettings& core) {
        core.clock = [now] { return now->load(); };
        core.opsPerSecond = kRate;
        core.opsBurst = kBurst;
        tcp.bytesPerSecond = 1e12;  // the bytes are another test's
        tcp.bytesBurst = 1e12;
    });
    std::vector<std::unique_ptr<Socket>> flood;
    for (int i = 0; i < 4; ++i) {
        flood.push_back(Greeted("127.0.0.7"));
        for (int k = 0; k < 30; ++k)
            ASSERT_TRUE(flood.back()->Send(wire::kRequest,
                                           {{"id", k + 1}, {"op", "Get"}, {"query", {{"path", "Config"}}}}));
    }
    int answered = 0;
    auto collect = [&](double quiet) {
        for (auto& s : flood)
            while (auto answer = s->NextWithin(quiet)) {
                EXPECT_NE(FailureCode(*answer), kTooManyRequests) << "paced, not refused";
                ++answered;
            }
    };
    collect(0.3);
    EXPECT_LE(answered, kBurst) << "with the clock stopped, the burst and no more";
    // A second of the bucket's clock lets its rate through, however long the machine takes.
    *now = 1.0;
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (answered < kBurst + kRate && std::chrono::steady_clock::now() < end) collect(0.05);
    collect(0.3);
    EXPECT_EQ(answered, kBurst + kRate);
}

// Requests queued behind a password check were all read and kept: one connection could make the
// server hold hundreds of megabytes.
TEST_F(TcpTest, RequestsWaitingForAnswersStopTheReadingOnceTheirBytesAreFull) {
    StartWith([](BackendTcpSettings& tcp, BackendServerSettings&) {
        tcp.bytesPerSecond = 1e12;  // the bytes the requests weigh are another test's
        tcp.bytesBurst = 1e12;
    });
    auto s = Greeted(), sameAddress = Greeted();
    gate->Shut();
    ASSERT_TRUE(s->Send(wire::kRequest, {{"id", 1},
                                         {"op", "SignInWithEmail"},
                                         {"email", "alguem@example.com"},
                                         {"password", "senha-errada-1"}}));
    // Forty requests of nearly the largest frame.
    rooms::Bytes flood;
    constexpr int kRequests = 40;
    for (int i = 0; i < kRequests; ++i) {
        std::string text = R"({"id":)" + std::to_string(2 + i) + R"(,"op":"Get","query":{"path":")" +
                           std::string(wire::kMaxFrame - 100, 'p') + "\"}}";
        auto frame = Header(static_cast<std::uint32_t>(text.size() + 1), wire::kRequest);
        frame.insert(frame.end(), text.begin(), text.end());
        flood.insert(flood.end(), frame.begin(), frame.end());
    }
    auto taken = s->WriteWhileTaken(flood, 1.0);
    // The server reads about one megabyte; the rest that went is in the sockets' buffers.
    EXPECT_LT(taken, flood.size() / 2) << "the server read every request queued behind the check";
    // The other connections of the address wait too.
    ASSERT_TRUE(sameAddress->Send(wire::kRequest, {{"id", 1}, {"op", "SignInAnonymously"}}));
    EXPECT_EQ(sameAddress->NextWithin(0.5), std::nullopt);
    // Once the check is done, every request is read and answered in turn.
    gate->Open();
    ASSERT_TRUE(s->Write(rooms::Bytes(flood.begin() + static_cast<std::ptrdiff_t>(taken), flood.end())));
    for (int i = 0; i <= kRequests; ++i) {
        auto answer = s->Next();
        ASSERT_TRUE(answer) << "answer " << i;
        EXPECT_TRUE(answer->opcode == wire::kOk || answer->opcode == wire::kFail);
    }
    auto other = sameAddress->Next();
    ASSERT_TRUE(other);
    EXPECT_EQ(other->opcode, wire::kOk);
}

// A frame begun and never finished held its memory, and a byte now and then kept it alive.
TEST_F(TcpTest, AFrameNotFinishedInTimeClosesItsConnection) {
    StartWith([](BackendTcpSettings& tcp, BackendServerSettings&) {
        tcp.frameTimeout = 0.3;
        tcp.minFrameRate = 1000;
        tcp.pingInterval = 0.2;
        tcp.silenceTimeout = 600;
    });
    struct Case {
        const char* name;
        double byteEvery;  // seconds between the bytes after the first ten; 0: none
    };
    const Case cases[] = {{"half a frame, then nothing", 0}, {"one byte at a time", 0.05}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto s = Greeted();
        auto start = Header(100000, wire::kRequest);
        start.insert(start.end(), 10, '{');
        ASSERT_TRUE(s->Write(start));
        bool closed = false;
        for (int i = 0; i < 400 && !closed; ++i) {
            if (c.byteEvery > 0) s->Write(rooms::Bytes{' '});
            closed = s->ClosedWithin(c.byteEvery > 0 ? c.byteEvery : 0.05);
        }
        EXPECT_TRUE(closed);
    }
    // A frame that comes whole, however slowly begun, is answered.
    auto s = Greeted();
    std::string text = R"({"id":1,"op":"SignInAnonymously"})";
    auto frame = Header(static_cast<std::uint32_t>(text.size() + 1), wire::kRequest);
    frame.insert(frame.end(), text.begin(), text.end());
    ASSERT_TRUE(s->Write(rooms::Bytes(frame.begin(), frame.begin() + 8)));
    ASSERT_TRUE(s->Write(rooms::Bytes(frame.begin() + 8, frame.end())));
    auto answer = s->Next();
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->opcode, wire::kOk);
}

// Every connection of one address could hold a frame of a megabyte begun and not finished.
TEST_F(TcpTest, UnfinishedFramesOfOneAddressAreCappedTogether) {
    StartWith(
        [](BackendTcpSettings& tcp, BackendServerSettings&) { tcp.maxPartialBytesPerAddress = 200 * 1024; });
    rooms::Bytes part = Header(static_cast<std::uint32_t>(wire::kMaxFrame), wire::kRequest);
    part.resize(60 * 1024, '{');
    std::vector<std::unique_ptr<Socket>> held;
    for (int i = 0; i < 3; ++i) {
        held.push_back(Greeted());
        ASSERT_TRUE(held.back()->Write(part));
    }
    auto fourth = Greeted();
    ASSERT_TRUE(fourth->Write(part));
    EXPECT_TRUE(fourth->ClosedWithin(30));
    for (auto& s : held) EXPECT_FALSE(s->ClosedWithin(0.05));
    // Another address is not held to this one's.
    auto elsewhere = Greeted("127.0.0.3");
    ASSERT_TRUE(elsewhere->Write(part));
    EXPECT_FALSE(elsewhere->ClosedWithin(0.2));
}

// Reads were charged by count only: an address could have any amount sent to it at the rate.
// Its requests now wait while it is in debt for what it was sent.
TEST_F(TcpTest, AnAddressIsPacedByTheBytesOfItsRequestsAndAnswers) {
    StartWith([](BackendTcpSettings& tcp, BackendServerSettings&) {
        tcp.bytesPerSecond = 2000;
        tcp.bytesBurst = 2000;
    });
    auto s = Greeted();
    constexpr int kGets = 40;  // some seven kilobytes asked and answered, far past the burst
    auto start = std::chrono::steady_clock::now();
    for (int i = 1; i <= kGets; ++i)
        ASSERT_TRUE(s->Send(wire::kRequest, {{"id", i}, {"op", "Get"}, {"query", {{"path", "Config"}}}}));
    for (int i = 1; i <= kGets; ++i) {
        auto answer = s->Next();
        ASSERT_TRUE(answer) << i;
        EXPECT_NE(FailureCode(*answer), kTooManyRequests) << "paced, not refused";
    }
    EXPECT_GT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 1.0);
    // Another address is not held to this one's bytes.
    auto elsewhere = Greeted("127.0.0.4");
    auto answer = Ask(*elsewhere, 1, {{"op", "Get"}, {"query", {{"path", "Config"}}}});
    ASSERT_TRUE(answer);
    EXPECT_NE(FailureCode(*answer), kTooManyRequests);
}

// A client that asked for many large answers at once and read them slowly had them all made and
// queued, and was dropped once they passed the queue's cap: its requests are now read as its
// answers leave.
TEST_F(TcpTest, LargeAnswersAreMadeAsTheClientReadsThem) {
    StartWith([](BackendTcpSettings& tcp, BackendServerSettings&) {
        tcp.maxQueuedBytes = 4 * 1024 * 1024;
        tcp.bytesPerSecond = 1e12;
        tcp.bytesBurst = 1e12;
    });
    auto dataDir = world.persistentDataPath() / "server";
    ASSERT_EQ(BackendTcpServer::SendAdminUpdate(dataDir, {{"Ranking/Big/x", std::string(100000, 'r')}}),
              std::nullopt);
    auto s = Greeted("127.0.0.1", 4096);
    auto signedIn = Ask(*s, 1, {{"op", "SignInAnonymously"}});
    ASSERT_TRUE(signedIn);
    ASSERT_EQ(signedIn->opcode, wire::kOk);
    constexpr int kGets = 100;  // ten megabytes of answers, more than twice the queue's cap
    for (int i = 0; i < kGets; ++i)
        ASSERT_TRUE(
            s->Send(wire::kRequest, {{"id", 10 + i}, {"op", "Get"}, {"query", {{"path", "Ranking/Big"}}}}));
    // Time for the server to make what it would; the client reads nothing meanwhile.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    for (int i = 0; i < kGets; ++i) {
        auto answer = s->Next();
        ASSERT_TRUE(answer) << "dropped after " << i << " answers";
        EXPECT_EQ(answer->opcode, wire::kOk);
    }
}

// One warning per malformed connection let one address write the log as fast as it connected.
TEST_F(TcpTest, WarningsAboutOneAddressAreHeldBackPastAFewAMinute) {
    engine::LogCapture log;
    for (int i = 0; i < 30; ++i) {
        Socket s(server->port(), "127.0.0.5");
        ASSERT_TRUE(s.Write(Header(0, wire::kRequest)));
        EXPECT_TRUE(s.ClosedWithin(30));
    }
    auto other = Greeted("127.0.0.6");
    ASSERT_TRUE(other->Write(Header(0, wire::kRequest)));
    EXPECT_TRUE(other->ClosedWithin(30));
    int aboutFirst = 0, aboutSecond = 0;
    for (auto& [level, line] : log.Lines()) {
        aboutFirst += line.find("(127.0.0.5)") != std::string::npos;
        aboutSecond += line.find("(127.0.0.6)") != std::string::npos;
    }
    EXPECT_EQ(aboutFirst, 10);
    EXPECT_EQ(aboutSecond, 1) << "another address has its own";
}

}  // namespace
}  // namespace platform::backend

namespace platform::backend {
namespace {

// Over TLS: a client of the plain protocol and a handshake that never starts are closed, a secure
// client is served meanwhile, and only TLS lets the backend listen beyond loopback.
TEST_F(TcpTest, OverTlsOnlySecureClientsAreServed) {
    auto certs = rooms::testing::MakeTestCerts("backend");
    ASSERT_FALSE(certs.empty());
    auto tls = rooms::TlsContext::Server((certs / "server.pem").string(), (certs / "server.key").string());
    EXPECT_THROW(StartWith([&](BackendTcpSettings& t, BackendServerSettings&) { t.bindAddress = "0.0.0.0"; }),
                 std::runtime_error);
    StartWith([&](BackendTcpSettings& t, BackendServerSettings&) {
        t.bindAddress = "0.0.0.0";
        t.tls = tls;
        t.pingInterval = 0.2;
        t.silenceTimeout = 1;
    });
    Socket plain(server->port()), silent(server->port());
    EXPECT_TRUE(plain.Send(wire::kHello,
                           {{"protocol", wire::kProtocolVersion}, {"appId", "t"}, {"appVersion", "1"}}));

    engine::MainThreadQueue queue;
    rooms::TcpClientSettings settings;
    settings.tls = rooms::TlsContext::Client((certs / "ca.pem").string());
    settings.pingInterval = 1e9;
    settings.maxFrame = wire::kMaxFrame;
    rooms::TcpClientTransport link(queue, settings);
    std::vector<std::uint8_t> ops;
    std::optional<rooms::DisconnectCause> closed;
    rooms::TransportEvents events;
    events.frame = [&](std::uint8_t op, rooms::Bytes) {
        if (op != wire::kPing) ops.push_back(op);
    };
    events.closed = [&](rooms::DisconnectCause c) { closed = c; };
    link.Open("127.0.0.1:" + std::to_string(server->port()), std::move(events));
    link.Send(wire::MakeFrame(wire::kHello,
                              {{"protocol", wire::kProtocolVersion}, {"appId", "t"}, {"appVersion", "1"}}));
    // The link's transport keeps the Welcome to itself (its opcode is the rooms' pong): an answered
    // request shows the server served the secure client.
    link.Send(wire::MakeFrame(wire::kRequest, {{"id", 1}, {"op", "NoSuchOperation"}}));
    EXPECT_TRUE(engine::testing::WaitUntil(
        [&] {
            queue.Drain();
            return !ops.empty() || closed;
        },
        std::chrono::seconds(60)));
    EXPECT_FALSE(closed);
    EXPECT_EQ(ops, std::vector<std::uint8_t>{wire::kFail});

    EXPECT_TRUE(plain.ClosedWithin(60));
    EXPECT_TRUE(silent.ClosedWithin(60));
    link.Close();
    std::error_code ec;
    std::filesystem::remove_all(certs, ec);
}

}  // namespace
}  // namespace platform::backend
