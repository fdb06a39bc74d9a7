// The backend's half of the outside attack: the real server binary, attacked from outside as a
// stranger would, from a fixed seed and in a bounded time, while a careful client signs in and
// reads its whole player node all along. Each attack is one row of the table below; rows written
// elsewhere (testing/BackendAttackRow.h) join it the same way.
#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <random>
#include <thread>

#include "platform/backend/AuthError.h"
#include "platform/backend/BackendProtocol.h"
#include "platform/engine/Log.h"
#include "playerdata/signin/NewPlayerTree.h"
#include "testing/BackendAccountAttacks.h"
#include "testing/BackendAttackRow.h"
#include "testing/BackendWireClient.h"
#include "testing/ServerProcess.h"

namespace {

using platform::backend::Json;
using truco_server_testing::AttackAddress;
using truco_server_testing::BackendAttackRow;
using truco_server_testing::BackendTarget;
namespace attacks = truco_server_testing::backend_attacks;
using truco_server_testing::BackendAttackTarget;
using truco_server_testing::BackendWireClient;
using truco_server_testing::ServerProcess;
using Clock = std::chrono::steady_clock;
using Bytes = std::vector<std::uint8_t>;
namespace wire = platform::backend::wire;

constexpr int kTooManyRequests = static_cast<int>(platform::backend::AuthError::TooManyRequests);

double Since(Clock::time_point t) {
    return std::chrono::duration<double>(Clock::now() - t).count();
}

Bytes Frame(std::uint32_t length, std::uint8_t opcode, const std::string& body) {
    Bytes b = {std::uint8_t(length >> 24), std::uint8_t(length >> 16), std::uint8_t(length >> 8),
               std::uint8_t(length), opcode};
    b.insert(b.end(), body.begin(), body.end());
    return b;
}
Bytes Whole(std::uint8_t opcode, const std::string& body) {
    return Frame(static_cast<std::uint32_t>(body.size() + 1), opcode, body);
}
const std::string kHello = R"({"protocol":1,"appId":"truco","appVersion":"1"})";

// A bare socket to the backend that writes whatever bytes it is given, without blocking.
class RawSocket {
  public:
    RawSocket(int port, const std::string& from) {
        fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in own{}, to{};
        own.sin_family = to.sin_family = AF_INET;
        to.sin_port = htons(static_cast<std::uint16_t>(port));
        inet_pton(AF_INET, from.c_str(), &own.sin_addr);
        inet_pton(AF_INET, "127.0.0.1", &to.sin_addr);
        if (fd_ < 0 || bind(fd_, reinterpret_cast<sockaddr*>(&own), sizeof own) != 0 ||
            connect(fd_, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) {
            Close();
            return;
        }
        fcntl(fd_, F_SETFL, fcntl(fd_, F_GETFL) | O_NONBLOCK);
    }
    ~RawSocket() { Close(); }
    RawSocket(const RawSocket&) = delete;
    RawSocket& operator=(const RawSocket&) = delete;

    // The bytes the server took, waiting up to `patience` seconds each time it takes no more.
    std::size_t Write(const Bytes& bytes, double patience = 5) {
        std::size_t sent = 0;
        while (fd_ >= 0 && sent < bytes.size()) {
            auto n = send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
            if (n > 0) {
                sent += static_cast<std::size_t>(n);
                continue;
            }
            if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) break;
            Drain();
            pollfd p{fd_, POLLOUT, 0};
            if (poll(&p, 1, static_cast<int>(patience * 1000)) <= 0) break;
        }
        return sent;
    }
    // True once the server has closed the connection, within `seconds`.
    bool ClosedWithin(double seconds) {
        auto end = Clock::now() + std::chrono::duration<double>(seconds);
        while (!closed_ && fd_ >= 0 && Clock::now() < end) {
            pollfd p{fd_, POLLIN, 0};
            if (poll(&p, 1, 20) > 0) Drain();
        }
        return closed_ || fd_ < 0;
    }
    bool closed() {
        Drain();
        return closed_ || fd_ < 0;
    }

  private:
    // Reads and drops what the server sent; notes when it closed.
    void Drain() {
        std::array<std::uint8_t, 65536> buffer;
        for (;;) {
            auto n = recv(fd_, buffer.data(), buffer.size(), 0);
            if (n > 0) continue;
            if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) closed_ = true;
            return;
        }
    }
    void Close() {
        if (fd_ < 0) return;
        // Reset, as a vanished client would: what it left unread on the server goes with it.
        linger reset{1, 0};
        setsockopt(fd_, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
        close(fd_);
        fd_ = -1;
    }
    int fd_ = -1;
    bool closed_ = false;
};

// A welcomed client with an account and its whole player record, as the game makes it.
struct Player {
    std::unique_ptr<BackendWireClient> link;
    std::string uid;
};
Player NewPlayer(int port, const std::string& from, const std::string& number) {
    Player p{std::make_unique<BackendWireClient>(port, from, 20), ""};
    if (!p.link->Hello(20)) return p;
    p.uid = p.link->SignInAnonymously(20).uid;
    if (p.uid.empty()) return p;
    NewPlayerTree::Inputs inputs;
    inputs.uid = p.uid;
    inputs.number = number;
    inputs.nickName = "Cuidadoso";
    Json values = Json::object();
    for (auto& [path, value] : NewPlayerTree::Build(inputs)) values[path] = value;
    auto written = p.link->Ask({{"op", "Update"}, {"query", {{"path", ""}}}, {"values", values}}, 20);
    if (!written.is_object() || !written.value("ok", false)) p.uid.clear();
    return p;
}

// The careful client, from 127.0.0.1, which no row uses: one link reads its whole player node
// every few tens of milliseconds, another signs in with e-mail and password every two and a half seconds.
// Every answer is timed.
class Prober {
  public:
    explicit Prober(int port) : port_(port) {}
    ~Prober() { Stop(); }

    bool Start() {
        reader_ = NewPlayer(port_, "127.0.0.1", "10000001");
        if (reader_.uid.empty()) return false;
        auto linked = reader_.link->Ask(
            {{"op", "Link"}, {"email", "cuidadoso@example.com"}, {"password", "senha-boa-123"}}, 30);
        if (!linked.is_object() || !linked.value("ok", false)) return false;
        signer_ = std::make_unique<BackendWireClient>(port_, "127.0.0.1", 20);
        if (!signer_->Hello(20) || !SignIn() || !Read()) return false;
        Take();
        threads_.emplace_back([this] {
            while (!stop_ && !failed_) {
                if (!Read()) failed_ = true;
                std::this_thread::sleep_for(std::chrono::milliseconds(30));
            }
        });
        threads_.emplace_back([this] {
            while (!stop_ && !failed_) {
                if (!SignIn()) failed_ = true;
                // Within the 30 password checks a minute its address is allowed.
                for (int i = 0; i < 25 && !stop_; ++i)
                    std::this_thread::sleep_for(std::chrono::milliseconds(100));
            }
        });
        return true;
    }
    void Stop() {
        stop_ = true;
        for (auto& t : threads_)
            if (t.joinable()) t.join();
        threads_.clear();
    }
    bool failed() const { return failed_; }
    struct Samples {
        std::vector<double> reads, signIns;
    };
    Samples Take() {
        std::lock_guard lock(mutex_);
        return std::exchange(samples_, {});
    }

  private:
    // An answer that is not a success, or none at all (the link closed or the wait ran out), ends
    // the probe with the reason kept for the failure message.
    bool Ok(const Json& answer, BackendWireClient& link, const char* what) {
        if (answer.is_object() && answer.value("ok", false)) return true;
        std::lock_guard lock(mutex_);
        why_ = std::string(what) + ": " +
               (answer.is_object() ? answer.dump()
                : link.connected() ? "no answer in time"
                                   : "the link closed");
        return false;
    }

  public:
    std::string why() {
        std::lock_guard lock(mutex_);
        return why_;
    }

  private:
    bool Read() {
        auto start = Clock::now();
        auto answer = reader_.link->Ask({{"op", "Get"}, {"query", {{"path", "Players/" + reader_.uid}}}}, 10);
        if (!Ok(answer, *reader_.link, "read")) return false;
        std::lock_guard lock(mutex_);
        samples_.reads.push_back(Since(start));
        return true;
    }
    bool SignIn() {
        auto start = Clock::now();
        auto answer = signer_->Ask(
            {{"op", "SignInWithEmail"}, {"email", "cuidadoso@example.com"}, {"password", "senha-boa-123"}},
            10);
        if (!Ok(answer, *signer_, "sign-in")) return false;
        std::lock_guard lock(mutex_);
        samples_.signIns.push_back(Since(start));
        return true;
    }

    int port_;
    Player reader_;
    std::unique_ptr<BackendWireClient> signer_;
    std::vector<std::thread> threads_;
    std::atomic<bool> stop_{false}, failed_{false};
    std::mutex mutex_;
    std::string why_;
    Samples samples_;
};

// --- rows ----------------------------------------------------------------------------------------

// Frames no client sends: random bytes, lengths no frame has, bodies that are not JSON or not
// requests, requests before Hello and with fields of the wrong types. Each connection is closed;
// the ones cut short by the frame deadline too.
void MalformedFrames(const BackendAttackTarget& t) {
    std::mt19937 rng(t.seed);
    auto randomText = [&](std::size_t n) {
        std::string s(n, '\0');
        for (auto& c : s) c = static_cast<char>(rng());
        return s;
    };
    const std::vector<std::function<Bytes()>> kinds = {
        [&] {
            auto s = randomText(1 + rng() % 4096);
            return Bytes(s.begin(), s.end());
        },
        [&] { return Frame(0, wire::kHello, ""); },
        [&] { return Frame(static_cast<std::uint32_t>(wire::kMaxFrame + 1), wire::kRequest, "{"); },
        [&] { return Frame(0xFFFFFFFFu, wire::kRequest, ""); },
        [&] { return Whole(wire::kHello, randomText(1 + rng() % 200)); },
        [&] { return Whole(wire::kHello, R"({"protocol":"1","appId":7})"); },
        [&] { return Whole(wire::kRequest, R"({"id":1,"op":"Get","query":{"path":"Config"}})"); },
        [&] { return Whole(static_cast<std::uint8_t>(10 + rng() % 240), kHello); },
        [&] {
            auto b = Whole(wire::kHello, kHello);
            auto r = Whole(wire::kRequest, R"({"id":"one","op":"Get"})");
            b.insert(b.end(), r.begin(), r.end());
            return b;
        },
        [&] {
            auto b = Whole(wire::kHello, kHello);
            auto r = Whole(wire::kRequest, R"({"id":2,"op":"Update","values":[[1,2,3]]})");
            b.insert(b.end(), r.begin(), r.end());
            return b;
        },
        [&] {
            auto b = Whole(wire::kHello, kHello);
            auto r = Whole(wire::kRequest, std::string(100000, '[') + std::string(100000, ']'));
            b.insert(b.end(), r.begin(), r.end());
            return b;
        },
        [&] {
            // A frame begun and left: the frame deadline ends it.
            auto b = Whole(wire::kHello, kHello);
            auto r = Frame(50000, wire::kRequest, R"({"id":3,"op":"Get")");
            b.insert(b.end(), r.begin(), r.end());
            return b;
        },
    };
    std::vector<std::unique_ptr<RawSocket>> open;
    for (int i = 0; i < 48; ++i) {
        open.push_back(std::make_unique<RawSocket>(t.backendPort, AttackAddress(t.seed, i / 8)));
        open.back()->Write(kinds[static_cast<std::size_t>(i) % kinds.size()]());
    }
    int stillOpen = 0;
    for (auto& s : open) stillOpen += !s->ClosedWithin(20);
    EXPECT_EQ(stillOpen, 0);
}

// Requests from one address, one connection after another and over many at once: a new
// connection used to start with a full bucket. Past the bucket they are held unread, then served.
void ReconnectingForAFreshBurst(const BackendAttackTarget& t) {
    auto from = AttackAddress(t.seed, 0);
    int accepted = 0, refused = 0;
    auto start = Clock::now();
    for (int round = 0; round < 5; ++round) {
        std::vector<std::unique_ptr<BackendWireClient>> links;
        for (int i = 0; i < 2; ++i) {
            links.push_back(std::make_unique<BackendWireClient>(t.backendPort, from, 20));
            ASSERT_TRUE(links.back()->Hello(20));
        }
        std::vector<std::pair<BackendWireClient*, std::uint64_t>> sent;
        for (auto& l : links)
            for (int i = 0; i < 40; ++i)
                sent.emplace_back(l.get(), l->Send({{"op", "Get"}, {"query", {{"path", "Config"}}}}));
        for (auto& [link, id] : sent) {
            auto answer = link->Await(id, 20);
            ASSERT_TRUE(answer.is_object()) << "a request went unanswered";
            auto errors = answer.value("errors", Json::array());
            bool tooMany = !answer.value("ok", false) && errors.is_array() && !errors.empty() &&
                           errors[0].value("code", 0) == kTooManyRequests;
            (tooMany ? refused : accepted) += 1;
        }
    }
    // The server's defaults: a burst of 200 and 100 a second for the whole address.
    double allowed = 200 + 100 * Since(start) + 20;
    EXPECT_LE(accepted, allowed) << refused << " refused";
    EXPECT_EQ(refused, 0) << "paced, not refused";
}

// Requests of a megabyte each, queued behind password checks on four connections of one address:
// the server takes about a megabyte of them while the checks run, and the address's bytes then
// pace the rest. The server's peak memory is checked after the row.
void RequestsBehindPasswordChecks(const BackendAttackTarget& t) {
    auto from = AttackAddress(t.seed, 0);
    std::string get =
        R"({"id":9,"op":"Get","query":{"path":")" + std::string(wire::kMaxFrame - 100, 'p') + "\"}}";
    auto big = Whole(wire::kRequest, get);
    std::vector<std::unique_ptr<RawSocket>> links;
    for (int i = 0; i < 4; ++i) {
        links.push_back(std::make_unique<RawSocket>(t.backendPort, from));
        auto& s = *links.back();
        s.Write(Whole(wire::kHello, kHello));
        s.Write(Whole(wire::kRequest, R"({"id":1,"op":"SignInWithEmail","email":"ninguem)" +
                                          std::to_string(i) +
                                          R"(@example.com","password":"senha-errada-1"})"));
    }
    // Each link offers its flood until the server stops taking it.
    for (int k = 0; k < 12; ++k)
        for (auto& s : links) s->Write(big, 0.05);
    for (auto& s : links) EXPECT_FALSE(s->closed()) << "a paced client is slowed, not dropped";
}

// Frames begun and never finished on every connection one address may open, and a frame sent a
// byte at a time: the address's cap closes most at once, the frame deadline the rest.
void UnfinishedFrames(const BackendAttackTarget& t) {
    auto from = AttackAddress(t.seed, 0);
    auto part =
        Frame(static_cast<std::uint32_t>(wire::kMaxFrame), wire::kRequest, std::string(128 * 1024, '{'));
    std::vector<std::unique_ptr<RawSocket>> links;
    for (int i = 0; i < 64; ++i) {
        links.push_back(std::make_unique<RawSocket>(t.backendPort, from));
        links.back()->Write(Whole(wire::kHello, kHello));
        links.back()->Write(part, 1);
    }
    RawSocket trickle(t.backendPort, AttackAddress(t.seed, 1));
    trickle.Write(Whole(wire::kHello, kHello));
    auto slow =
        Whole(wire::kRequest, R"({"id":1,"op":"Get","query":{"path":")" + std::string(2000, 'x') + "\"}}");
    bool trickleClosed = false;
    auto start = Clock::now();
    for (std::size_t at = 0; at < slow.size() && !trickleClosed && Since(start) < 20; ++at) {
        trickle.Write(Bytes{slow[at]}, 1);
        trickleClosed = trickle.ClosedWithin(0.1);
    }
    EXPECT_TRUE(trickleClosed) << "a byte now and then held a frame open";
    int stillOpen = 0;
    for (auto& s : links) stillOpen += !s->ClosedWithin(20);
    EXPECT_EQ(stillOpen, 0);
}

// Whole-node reads and listeners as fast as one address may ask, pipelined on one connection:
// the address's rate and its unanswered requests bound what it costs the store, and the careful
// client is not held behind it.
void LargeReads(const BackendAttackTarget& t) {
    auto from = AttackAddress(t.seed, 0);
    auto owner = NewPlayer(t.backendPort, from, std::to_string(20000000 + t.seed % 1000000));
    ASSERT_FALSE(owner.uid.empty());
    auto node = "Players/" + owner.uid;
    int refused = 0, answered = 0;
    for (int i = 0; i < 16; ++i)
        owner.link->Send({{"op", "Listen"}, {"kind", "value"}, {"query", {{"path", node}}}});
    std::vector<std::uint64_t> ids;
    auto start = Clock::now();
    for (int i = 0; i < 400; ++i)
        ids.push_back(owner.link->Send({{"op", "Get"}, {"query", {{"path", node}}}}));
    for (auto id : ids) {
        auto answer = owner.link->Await(id, 20);
        ASSERT_TRUE(answer.is_object()) << "a read went unanswered";
        ++answered;
        refused += !answer.value("ok", false);
    }
    EXPECT_EQ(answered, 400);
    // The address's bucket: a burst of 200 and 100 a second, whatever the machine's speed.
    EXPECT_LE(answered - refused, 16 + 200 + 100 * Since(start) + 20) << refused << " refused";
}

// Malformed connections from one address, as fast as it can open them: a few warnings about it a
// minute reach the log, and the rest are counted.
void LogFlood(const BackendAttackTarget& t) {
    auto from = AttackAddress(t.seed, 0);
    auto before = t.output().size();
    for (int i = 0; i < 150; ++i) {
        RawSocket s(t.backendPort, from);
        s.Write(Frame(0, wire::kRequest, ""));
        EXPECT_TRUE(s.ClosedWithin(20));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    auto text = t.output();
    text = text.size() > before ? text.substr(before) : std::string();
    std::size_t lines = 0;
    for (auto at = text.find("(" + from + ")"); at != std::string::npos;
         at = text.find("(" + from + ")", at + 1))
        ++lines;
    EXPECT_LE(lines, 10u);
}

// A row of the account attacks, which answer "" when the server held, else what broke.
BackendAttackRow Account(const char* name, std::string (*run)(const BackendTarget&, std::uint32_t)) {
    return {name, [run](const BackendAttackTarget& t) {
                BackendTarget target{t.roomsPort, t.backendPort, t.dataDir};
                EXPECT_EQ(run(target, t.seed), "");
            }};
}

const std::vector<BackendAttackRow>& Rows() {
    static const std::vector<BackendAttackRow> all = {
        {"malformed frames", MalformedFrames},
        {"reconnecting for a fresh burst", ReconnectingForAFreshBurst},
        {"requests behind password checks", RequestsBehindPasswordChecks},
        {"unfinished frames", UnfinishedFrames},
        {"large reads", LargeReads},
        {"log flood", LogFlood},
        Account("account creation flood", attacks::AccountCreationFlood),
        Account("password-reset mail bomb", attacks::PasswordResetMailBomb),
        Account("owner lock-out", attacks::OwnerLockout),
        Account("password-check flood", attacks::PasswordCheckFlood),
        Account("ranking outside the quota", attacks::RankingOutsideTheQuota),
        Account("player-number squatting", attacks::PlayerNumberSquatting),
        Account("sign-out and room connections", attacks::SignOutKeepsARoomConnection),
        Account("forged AccountUid", attacks::ForgedAccountUidProperty),
    };
    return all;
}

// The most memory the process has held at once.
std::size_t PeakResidentBytes(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::stoull(line.substr(6)) * 1024;
    return 0;
}

double Percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<std::size_t>(static_cast<double>(v.size()) * p))];
}

TEST(OutsideAttack, TheBackendKeepsServingACarefulClientThroughEveryAttack) {
    platform::engine::Log::SetConsoleLevel(platform::engine::LogLevel::Error);
    auto dir = std::filesystem::temp_directory_path() / ("truco-backend-attack-" + std::to_string(getpid()));
    std::filesystem::remove_all(dir);
    ServerProcess server({"--bind", "127.0.0.1", "--port", "0", "--backend-port", "0", "--backend-data",
                          dir.string(), "--backend-frame-timeout", "1"});
    ASSERT_GT(server.WaitForPort(), 0) << server.Output();
    int backendPort = server.PortAfter(ServerProcess::kBackendListening);
    ASSERT_GT(backendPort, 0) << server.Output();
    int roomsPort = server.PortAfter("truco-server listening on 127.0.0.1:");
    Prober prober(backendPort);
    ASSERT_TRUE(prober.Start()) << server.Output();
    std::vector<double> reads, signIns;
    std::uint32_t seed = 20261228;
    for (auto& row : Rows()) {
        SCOPED_TRACE(row.name);
        std::printf("row: %s\n", row.name);
        std::fflush(stdout);
        auto started = Clock::now();
        BackendAttackTarget target{roomsPort, backendPort, seed++, [&server] { return server.Output(); },
                                   dir};
        row.run(target);
        ASSERT_TRUE(server.Alive()) << "the server died:\n" << server.Output();
        ASSERT_FALSE(prober.failed())
            << "the careful client lost its sign-in or its read: " << prober.why() << "\n"
            << server.Output();
        auto samples = prober.Take();
        auto longest = [](const std::vector<double>& v) {
            return v.empty() ? 0.0 : *std::max_element(v.begin(), v.end());
        };
        double worstRead = longest(samples.reads), worstSignIn = longest(samples.signIns);
        auto rss = PeakResidentBytes(server.pid());
        std::printf(
            "%-34s %5.2f s, %3zu reads (longest %.1f ms), %2zu sign-ins (longest %.1f ms), peak RSS %zu MB\n",
            row.name, Since(started), samples.reads.size(), worstRead * 1000, samples.signIns.size(),
            worstSignIn * 1000, rss >> 20);
        std::fflush(stdout);
        EXPECT_LT(std::max(worstRead, worstSignIn), 5.0);
#ifdef NDEBUG
        // Only an optimised server's memory says anything.
        EXPECT_LT(rss, 200u * 1024 * 1024);
#endif
        reads.insert(reads.end(), samples.reads.begin(), samples.reads.end());
        signIns.insert(signIns.end(), samples.signIns.begin(), samples.signIns.end());
    }
    prober.Stop();
    EXPECT_FALSE(prober.failed());
    ASSERT_GT(reads.size(), 10u);
    ASSERT_GT(signIns.size(), 2u);
    auto readP99 = Percentile(reads, 0.99), signInP99 = Percentile(signIns, 0.99);
    std::printf("reads: %zu, p99 %.2f ms; sign-ins: %zu, p99 %.1f ms\n", reads.size(), readP99 * 1000,
                signIns.size(), signInP99 * 1000);
#ifdef NDEBUG
    EXPECT_LT(readP99, 0.050);
    EXPECT_LT(signInP99, 1.5);
#else
    // Unoptimised, the one store thread parses a request of a megabyte in tens of milliseconds and
    // reads a whole node in a few, so another address's paced burst still shows here; a read held
    // for a second behind it would be a fault in any build. A sign-in is a dozen samples, its p99 the
    // slowest one: on a loaded machine an unoptimised or instrumented server's hash alone can pass
    // 1.5 s, so there it is held to the bound every answer has.
    EXPECT_LT(readP99, 1.0);
    EXPECT_LT(signInP99, 5.0);
#endif
    EXPECT_EQ(server.Stop(), 0);
    std::filesystem::remove_all(dir);
}

}  // namespace
