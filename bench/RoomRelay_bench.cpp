// Relayed remote calls per second through the TCP room server, and the relay latency, with 1,000
// clients in 250 rooms of four on 127.0.0.1. Each call goes to all (three recipients); a relayed
// message is one delivery to one recipient. Beside the server, a bare relay (a few lines of Asio
// that forward each frame to the other three sockets of its room, nothing else) runs under the same
// clients and rates in the same run: what the server adds is the difference between the two. The
// server runs a second time with TLS on (a throw-away certificate of scripts/make-test-certs, its
// clients speaking TLS through the same SocketStream as the game's), so what TLS adds to the relay
// reads from the same run: its rows give p99_vs_plain, their p99 over the plain server's at the same
// threads and rate, and every row gives setup_cpu_us, the relay's CPU per connection made (accept,
// and with TLS the handshake).
// Arguments: relay (0 bare, 1 room server, 2 room server over TLS), its threads, offered relayed
// messages per second in thousands. The relay's threads are kept to the first half of the cores and
// the load clients' threads to the other half, so the load generator never competes with what it
// measures (each thread may move within its half: on a shared machine a thread tied to one busy
// core would measure that core's other work).
#include <benchmark/benchmark.h>
#include <pthread.h>
#include <sched.h>

#include <array>
#include <asio.hpp>
#include <atomic>
#include <deque>
#include <filesystem>
#include <fstream>
#include <future>
#include <map>
#include <optional>
#include <stdexcept>
#include <thread>
#include <vector>

#include "platform/engine/Log.h"
#include "platform/rooms/Protocol.h"
#include "platform/rooms/SocketStream.h"
#include "platform/rooms/TcpTransport.h"
#include "platform/rooms/Tls.h"
#include "platform/rooms/testing/TestCerts.h"

namespace {

using namespace platform::rooms;
using asio::ip::tcp;

constexpr int kClients = 1000;
constexpr int kRoomSize = 4;
constexpr double kBucketUs = 10;
constexpr int kBuckets = 100000;  // up to 1 s: a relay that falls behind still reads as a figure

enum class Relay { Bare = 0, Server = 1, ServerTls = 2 };

std::int64_t NowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The cores this process may use, in order: a taskset narrows them, and the halves below split
// those, not the machine's. Read once, on the main thread, before any thread is pinned.
const std::vector<int>& AllowedCores() {
    static const std::vector<int> cores = [] {
        std::vector<int> list;
        cpu_set_t set;
        CPU_ZERO(&set);
        if (sched_getaffinity(0, sizeof set, &set) == 0)
            for (int i = 0; i < CPU_SETSIZE; ++i)
                if (CPU_ISSET(i, &set)) list.push_back(i);
        if (list.empty())
            for (unsigned i = 0; i < std::max(1u, std::thread::hardware_concurrency()); ++i)
                list.push_back(static_cast<int>(i));
        return list;
    }();
    return cores;
}

int Cores() {
    return static_cast<int>(AllowedCores().size());
}

// Keeps the calling thread to the allowed cores [first, first + count), wrapped round them.
void PinTo(int first, int count) {
    cpu_set_t set;
    CPU_ZERO(&set);
    for (int i = 0; i < count; ++i)
        CPU_SET(AllowedCores()[static_cast<std::size_t>((first + i) % Cores())], &set);
    pthread_setaffinity_np(pthread_self(), sizeof set, &set);
}

// Times so far of the threads of that name ("relay": the relay's, whose own threads inherit the
// name; "load": the load clients'), in seconds: what relaying costs, whatever else the machine does,
// and how long they waited for a CPU.
struct ThreadTimes {
    double running = 0;  // on a CPU
    double waiting = 0;  // ready to run, waiting for a CPU the machine's other work holds
};
using TaskTimes = std::map<std::string, ThreadTimes>;  // by thread id

TaskTimes TimesOf(const std::string& thread) {
    TaskTimes times;
    for (auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream comm(task.path() / "comm");
        std::string name;
        std::getline(comm, name);
        if (name != thread) continue;
        std::ifstream stat(task.path() / "schedstat");
        double running = 0, waiting = 0;
        stat >> running >> waiting;
        times[task.path().filename().string()] = {running / 1e9, waiting / 1e9};
    }
    return times;
}

// What the threads present at both times did in between.
ThreadTimes Between(const TaskTimes& from, const TaskTimes& to) {
    ThreadTimes d;
    for (auto& [tid, t] : to) {
        auto it = from.find(tid);
        if (it == from.end()) continue;
        d.running += t.running - it->second.running;
        d.waiting += t.waiting - it->second.waiting;
    }
    return d;
}

// The relay's share of the cores: half, and never fewer than its threads.
int RelayCores(int threads) {
    return std::min(Cores(), std::max(threads, Cores() / 2));
}

struct Stats {
    std::vector<std::uint64_t> buckets = std::vector<std::uint64_t>(kBuckets + 1);
    std::uint64_t received = 0;
    void Add(std::int64_t ns) {
        auto b = static_cast<std::size_t>(static_cast<double>(ns) / 1000.0 / kBucketUs);
        ++buckets[std::min<std::size_t>(b, kBuckets)];
        ++received;
    }
    double PercentileUs(double p) const {
        std::uint64_t total = 0;
        for (auto n : buckets) total += n;
        if (total == 0) return 0;
        auto target = static_cast<std::uint64_t>(p * static_cast<double>(total));
        std::uint64_t seen = 0;
        for (std::size_t i = 0; i < buckets.size(); ++i) {
            seen += buckets[i];
            if (seen > target) return (static_cast<double>(i) + 0.5) * kBucketUs;
        }
        return kBuckets * kBucketUs;
    }
};

// ---- the bare relay: frames in, the same frames out to the room's three others ----

class BareRelay {
  public:
    explicit BareRelay(int threads) {
        for (int i = 0; i < threads; ++i) {
            loops_.push_back(std::make_unique<Loop>());
        }
        acceptor_.emplace(loops_[0]->io, tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0));
        rooms_.resize(kClients / kRoomSize);
        Accept();
    }
    ~BareRelay() {
        for (auto& l : loops_) l->io.stop();
        for (auto& t : threads_) t.join();
        acceptor_.reset();
        rooms_.clear();
    }
    std::uint16_t port() const { return acceptor_->local_endpoint().port(); }
    // Runs the loops on threads pinned to the first cores.
    void Run() {
        for (auto& l : loops_)
            threads_.emplace_back([&io = l->io, n = static_cast<int>(loops_.size())] {
                PinTo(0, RelayCores(n));
                pthread_setname_np(pthread_self(), "relay");
                io.run();
            });
    }

  private:
    struct Conn;
    // One thread's loop; what its handlers queue is written once they have all run, as one write
    // per socket (a write per frame and recipient would measure system calls, not relaying).
    struct Loop {
        asio::io_context io{1};
        asio::executor_work_guard<asio::io_context::executor_type> work = asio::make_work_guard(io);
        std::vector<std::shared_ptr<Conn>> dirty;
        bool flushPosted = false;
    };
    struct Conn {
        explicit Conn(tcp::socket s) : socket(std::move(s)) {}
        tcp::socket socket;
        std::array<std::uint8_t, 16384> buffer{};
        FrameDecoder decoder{1024 * 1024};
        std::deque<SharedFrame> queued;
        std::vector<SharedFrame> inFlight;
        bool writing = false;
        bool dirty = false;
        std::size_t room = 0;
        Loop* loop = nullptr;
    };

    // Connections come in order, four to a room; a room lives on one loop.
    void Accept() {
        auto room = accepted_ / kRoomSize;
        auto& loop = *loops_[room % loops_.size()];
        acceptor_->async_accept(loop.io, [this, room, &loop](std::error_code ec, tcp::socket socket) {
            if (ec) return;
            ++accepted_;
            auto c = std::make_shared<Conn>(std::move(socket));
            c->socket.set_option(tcp::no_delay(true));
            c->room = room;
            c->loop = &loop;
            asio::post(c->socket.get_executor(), [this, c] {
                rooms_[c->room].push_back(c);
                Read(c);
            });
            if (accepted_ < kClients) Accept();
        });
    }
    void Read(const std::shared_ptr<Conn>& c) {
        c->socket.async_read_some(asio::buffer(c->buffer), [this, c](std::error_code ec, std::size_t n) {
            if (ec) return;
            c->decoder.Feed(std::span(c->buffer.data(), n));
            while (auto f = c->decoder.Next()) {
                auto frame = MakeSharedFrame(f->opcode, f->body);
                for (auto& other : rooms_[c->room]) {
                    if (other == c) continue;
                    other->queued.push_back(frame);
                    Later(other);
                }
            }
            Read(c);
        });
    }
    void Later(const std::shared_ptr<Conn>& c) {
        if (c->writing || c->dirty) return;
        c->dirty = true;
        auto& loop = *c->loop;
        loop.dirty.push_back(c);
        if (loop.flushPosted) return;
        loop.flushPosted = true;
        asio::post(loop.io, [this, &loop] {
            loop.flushPosted = false;
            auto list = std::move(loop.dirty);
            loop.dirty.clear();
            for (auto& d : list) {
                d->dirty = false;
                if (!d->writing && !d->queued.empty()) Write(d);
            }
        });
    }
    void Write(const std::shared_ptr<Conn>& c) {
        c->writing = true;
        std::vector<asio::const_buffer> buffers;
        while (!c->queued.empty()) {
            c->inFlight.push_back(std::move(c->queued.front()));
            c->queued.pop_front();
            buffers.emplace_back(asio::buffer(*c->inFlight.back()));
        }
        asio::async_write(c->socket, buffers, [this, c](std::error_code ec, std::size_t) {
            c->writing = false;
            c->inFlight.clear();
            if (!ec && !c->queued.empty()) Write(c);
        });
    }

    std::vector<std::unique_ptr<Loop>> loops_;
    std::optional<tcp::acceptor> acceptor_;
    std::vector<std::vector<std::shared_ptr<Conn>>> rooms_;
    std::vector<std::thread> threads_;
    std::size_t accepted_ = 0;
};

// ---- the load clients ----

// Set-up talks over the socket (and its TLS session, if any) blocking; the stream then takes both
// over for the measured, asynchronous part.
struct BenchClient {
    explicit BenchClient(asio::io_context& io) : socket(io) {}
    tcp::socket socket;
    std::unique_ptr<TlsEngine> tls;
    std::optional<SocketStream> stream;
    FrameDecoder decoder{1024 * 1024};
    std::array<std::uint8_t, 16384> buffer{};
    std::deque<SharedFrame> queued;
    std::vector<SharedFrame> inFlight;
    bool writing = false;
};

// One client thread: its connections, its send pacing and its latency record.
struct Group {
    asio::io_context io{1};
    std::vector<std::unique_ptr<BenchClient>> clients;
    asio::steady_timer timer{io};
    std::thread thread;
    Stats stats;
    std::atomic<bool> measuring{false};
    double sendsPerSecond = 0;
    std::int64_t pacedFrom = 0;
    std::uint64_t sent = 0;
    std::size_t next = 0;

    void Read(BenchClient& c) {
        c.stream->AsyncReadSome(asio::buffer(c.buffer), [this, &c](std::error_code ec, std::size_t n) {
            if (ec) return;
            c.decoder.Feed(std::span(c.buffer.data(), n));
            auto now = NowNs();
            while (auto f = c.decoder.Next()) {
                if (!measuring) continue;
                ByteReader r(f->body);
                if (f->opcode == static_cast<std::uint8_t>(proto::Op::RpcEvent)) {
                    r.Int32();  // sender
                    r.Int32();  // view
                    r.String();
                } else if (f->opcode == static_cast<std::uint8_t>(proto::Op::Rpc)) {
                    r.Int32();  // view
                    r.String();
                    r.Byte();   // target
                    r.Int32();  // actor
                } else {
                    continue;
                }
                r.ArrayHeader();
                stats.Add(now - r.Int64());
            }
            Read(c);
        });
    }

    void Write(BenchClient& c) {
        c.writing = true;
        std::vector<asio::const_buffer> buffers;
        while (!c.queued.empty()) {
            c.inFlight.push_back(std::move(c.queued.front()));
            c.queued.pop_front();
            buffers.emplace_back(asio::buffer(*c.inFlight.back()));
        }
        c.stream->AsyncWrite(buffers, [this, &c](std::error_code ec, std::size_t) {
            c.writing = false;
            c.inFlight.clear();
            if (!ec && !c.queued.empty()) Write(c);
        });
    }

    void Pace() {
        timer.expires_after(std::chrono::microseconds(250));
        timer.async_wait([this](std::error_code ec) {
            if (ec) return;
            if (sendsPerSecond > 0) {
                auto due = static_cast<std::uint64_t>(static_cast<double>(NowNs() - pacedFrom) / 1e9 *
                                                      sendsPerSecond);
                for (; sent < due; ++sent) {
                    auto& c = *clients[next++ % clients.size()];
                    ByteWriter w;
                    proto::WriteRpc(w, 1, "RPC_Bench", proto::RpcTarget::All, 0, {Value(NowNs())});
                    c.queued.push_back(MakeSharedFrame(static_cast<std::uint8_t>(proto::Op::Rpc), w.bytes()));
                    if (!c.writing) Write(c);
                }
            }
            Pace();
        });
    }
};

// ---- the clients' set-up, blocking ----

void SendCipher(BenchClient& c) {
    if (c.tls->HasOutput()) asio::write(c.socket, asio::buffer(c.tls->TakeOutput()));
}

// One read from the socket; what it carries goes to the decoder.
void Receive(BenchClient& c) {
    auto n = c.socket.read_some(asio::buffer(c.buffer));
    std::span<const std::uint8_t> in(c.buffer.data(), n);
    if (!c.tls) {
        c.decoder.Feed(in);
        return;
    }
    Bytes plain;
    if (!c.tls->Feed(in, plain)) throw std::runtime_error("TLS: " + c.tls->error());
    SendCipher(c);
    c.decoder.Feed(plain);
}

void Handshake(BenchClient& c) {
    c.tls->Handshake();
    for (;;) {
        SendCipher(c);
        if (!c.tls->error().empty()) throw std::runtime_error("TLS handshake: " + c.tls->error());
        if (c.tls->established()) return;
        Receive(c);
    }
}

// Reads frames until one with the wanted opcode.
void Expect(BenchClient& c, proto::Op op) {
    for (;;) {
        if (auto f = c.decoder.Next()) {
            if (f->opcode == static_cast<std::uint8_t>(op)) return;
            continue;
        }
        Receive(c);
    }
}

template <class M>
void Say(BenchClient& c, proto::Op op, const M& m) {
    auto frame = EncodeFrame(static_cast<std::uint8_t>(op), proto::EncodeBody(m));
    if (!c.tls) {
        asio::write(c.socket, asio::buffer(frame));
        return;
    }
    if (!c.tls->Encrypt(frame)) throw std::runtime_error("TLS: " + c.tls->error());
    SendCipher(c);
}

// The server's certificate and the clients' trust, made once for the run and removed at its end.
struct Certificates {
    Certificates() {
        dir = testing::MakeTestCerts("relay-bench");
        if (dir.empty()) return;
        server = TlsContext::Server((dir / "server.pem").string(), (dir / "server.key").string());
        client = TlsContext::Client((dir / "ca.pem").string());
    }
    ~Certificates() {
        std::error_code ec;
        if (!dir.empty()) std::filesystem::remove_all(dir, ec);
    }
    std::filesystem::path dir;
    std::shared_ptr<const TlsContext> server, client;
};

Certificates& Certs() {
    static Certificates certs;
    return certs;
}

// Set up by Start, which throws when the clients cannot connect; the destructor undoes whatever
// Start got to.
struct Harness {
    Harness(Relay relay, int threads) : mode(relay), threads(threads) {}

    void Start() {
        platform::engine::Log::SetConsoleLevel(platform::engine::LogLevel::Error);
        AllowedCores();  // before any thread narrows its own
        bool bare = mode == Relay::Bare;
        std::shared_ptr<const TlsContext> clientTls;
        std::uint16_t port = 0;
        if (bare) {
            relay = std::make_unique<BareRelay>(threads);
            port = relay->port();
            relay->Run();
        } else {
            TcpServerSettings tcp;
            tcp.bindAddress = "127.0.0.1";
            tcp.port = 0;
            tcp.threads = threads;
            tcp.silenceTimeout = 3600;  // the load clients do not answer pings
            tcp.helloTimeout = 3600;
            tcp.maxQueuedBytes = 64 * 1024 * 1024;
            if (mode == Relay::ServerTls) {
                auto& certs = Certs();
                if (!certs.server) throw std::runtime_error("openssl could not make the test certificates");
                tcp.tls = certs.server;
                clientTls = certs.client;
            }
            ServerSettings core;
            core.appIds = {"bench"};
            core.openRpcs = {"RPC_Bench"};  // strict rules stay on; every member may call this one
            core.maxConnectionsPerAddress = kClients + 10;
            core.opsPerSecond = 1e9;
            core.opsBurst = 1e9;
            core.bytesPerSecond = 1e15;  // every client comes from 127.0.0.1
            core.bytesBurst = 1e15;
            server = std::make_unique<TcpRoomServer>(tcp, core);
            server->Start();
            port = server->port();
            serverThread = std::thread([this] {
                PinTo(0, RelayCores(threads));  // the server's other threads start here and inherit it
                pthread_setname_np(pthread_self(), "relay");  // for profilers
                server->Run();
            });
        }
        // Every relay thread present before the connections' CPU is read.
        for (int i = 0; i < 1000 && TimesOf("relay").size() < static_cast<std::size_t>(threads); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));

        // Two load threads per relay thread (at least four), on the cores after the relay's.
        int groupCount = std::max(4, 2 * threads);
        tcp::endpoint endpoint(asio::ip::make_address("127.0.0.1"), port);
        for (int g = 0; g < groupCount; ++g) groups.push_back(std::make_unique<Group>());
        std::vector<BenchClient*> all;
        // The connections (and handshakes) first, alone, so the relay's CPU over them is theirs.
        auto before = TimesOf("relay");
        for (int i = 0; i < kClients; ++i) {
            auto& group = *groups[static_cast<std::size_t>(i % groupCount)];
            auto c = std::make_unique<BenchClient>(group.io);
            c->socket.connect(endpoint);
            c->socket.set_option(tcp::no_delay(true));
            if (clientTls) {
                c->tls = std::make_unique<TlsEngine>(*clientTls, "127.0.0.1");
                Handshake(*c);
            }
            all.push_back(c.get());
            group.clients.push_back(std::move(c));
        }
        setupCpuPerConnection = Between(before, TimesOf("relay")).running / kClients;
        for (int i = 0; i < kClients; ++i) {
            auto& c = *all[static_cast<std::size_t>(i)];
            if (!bare) {
                Say(c, proto::Op::Hello, proto::Hello{proto::kProtocolVersion, "bench", "4.0", "sa", ""});
                Expect(c, proto::Op::Welcome);
                auto room = "room-" + std::to_string(i / kRoomSize);
                if (i % kRoomSize == 0) {
                    RoomOptions o;
                    o.maxPlayers = kRoomSize;
                    Say(c, proto::Op::CreateRoom, proto::CreateRoom{room, o, {}});
                } else {
                    Say(c, proto::Op::JoinRoom, proto::JoinRoom{room, "", {}});
                }
                Expect(c, proto::Op::RoomJoined);
            }
            // Everything was fed to the decoder as it came: the stream has nothing read ahead.
            c.stream.emplace(std::move(c.socket), std::move(c.tls), Bytes{});
        }
        for (auto& g : groups) {
            for (auto& c : g->clients) g->Read(*c);
            g->Pace();
            g->thread = std::thread([&io = g->io, threads = threads] {
                PinTo(RelayCores(threads), std::max(1, Cores() - RelayCores(threads)));
                pthread_setname_np(pthread_self(), "load");
                io.run();
            });
        }
    }
    ~Harness() {
        for (auto& g : groups) {
            g->io.stop();
            if (g->thread.joinable()) g->thread.join();
        }
        groups.clear();
        if (server) {
            server->Stop();
            if (serverThread.joinable()) serverThread.join();
        }
        relay.reset();
    }

    Relay mode;
    int threads;
    double setupCpuPerConnection = 0;  // seconds of the relay's threads
    std::unique_ptr<BareRelay> relay;
    std::unique_ptr<TcpRoomServer> server;
    std::thread serverThread;
    std::vector<std::unique_ptr<Group>> groups;
};

// One set of clients and one relay at a time: consecutive runs of the same relay share them.
// Null (with why) when it could not be set up.
Harness* HarnessFor(Relay relay, int threads, std::string& error) {
    static std::unique_ptr<Harness> harness;
    if (!harness || harness->mode != relay || harness->threads != threads) {
        harness.reset();
        harness = std::make_unique<Harness>(relay, threads);
        try {
            harness->Start();
        } catch (const std::exception& e) {
            error = e.what();
            harness.reset();
        }
    }
    return harness.get();
}

// The plain server's p99 by threads and rate, for the TLS rows that follow it.
std::map<std::pair<int, std::int64_t>, double>& PlainP99() {
    static std::map<std::pair<int, std::int64_t>, double> p99;
    return p99;
}

void SetRate(Harness& h, double relayedPerSecond) {
    auto groups = static_cast<double>(h.groups.size());
    for (auto& g : h.groups) {
        asio::post(g->io, [&g = *g, relayedPerSecond, groups] {
            g.sendsPerSecond = relayedPerSecond / (kRoomSize - 1) / groups;
            g.pacedFrom = NowNs();
            g.sent = 0;
        });
    }
}

void BM_RoomRelay(benchmark::State& state) {
    auto mode = static_cast<Relay>(state.range(0));
    auto threads = static_cast<int>(state.range(1));
    std::string error;
    auto* harness = HarnessFor(mode, threads, error);
    if (!harness) return state.SkipWithError(error.c_str());
    auto& h = *harness;
    double offered = static_cast<double>(state.range(2)) * 1000;
    for (auto _ : state) {
        SetRate(h, offered);
        std::this_thread::sleep_for(std::chrono::milliseconds(500));  // warm up at this rate
        for (auto& g : h.groups)
            asio::post(g->io, [&g = *g] {
                g.stats = Stats{};
                g.measuring = true;
            });
        auto start = std::chrono::steady_clock::now();
        auto relayStart = TimesOf("relay");
        auto loadStart = TimesOf("load");
        std::this_thread::sleep_for(std::chrono::seconds(3));
        for (auto& g : h.groups) g->measuring = false;
        auto relay = Between(relayStart, TimesOf("relay"));
        auto cpu = relay.running;
        auto waited = relay.waiting;
        auto load = Between(loadStart, TimesOf("load")).running;
        auto seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        SetRate(h, 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));  // drain
        Stats all;
        for (auto& g : h.groups) {
            std::promise<Stats> p;
            auto f = p.get_future();
            asio::post(g->io, [&g = *g, &p] { p.set_value(g.stats); });
            auto s = f.get();
            for (std::size_t i = 0; i < all.buckets.size(); ++i) all.buckets[i] += s.buckets[i];
            all.received += s.received;
        }
        state.SetIterationTime(seconds);
        state.counters["relayed_per_s"] = static_cast<double>(all.received) / seconds;
        state.counters["p50_ms"] = all.PercentileUs(0.50) / 1000;
        auto p99 = all.PercentileUs(0.99) / 1000;
        state.counters["p99_ms"] = p99;
        auto key = std::pair(threads, state.range(2));
        if (mode == Relay::Server) PlainP99()[key] = p99;
        if (mode == Relay::ServerTls && PlainP99().count(key) && PlainP99()[key] > 0)
            state.counters["p99_vs_plain"] = p99 / PlainP99()[key];
        state.counters["setup_cpu_us"] = h.setupCpuPerConnection * 1e6;
        // Relay CPU per relayed message, and the share of its threads' time it was busy.
        state.counters["cpu_us_per_msg"] = all.received ? cpu * 1e6 / static_cast<double>(all.received) : 0;
        state.counters["busy"] = cpu / seconds / threads;
        // Share of the relay threads' time spent ready but without a CPU: the machine's other load.
        state.counters["cpu_wait"] = waited / seconds / threads;
        // The same for the load clients: near 1, they and not the relay set the pace.
        state.counters["load_busy"] = load / seconds / static_cast<double>(h.groups.size());
    }
}

// Each thread count: the bare relay, the server, then the server over TLS, at the same rates; the
// rates go up to 200k/s per thread and past it, to show where each one stops keeping up.
void Rates(benchmark::internal::Benchmark* b) {
    for (int threads : {1, 2, 4}) {
        std::vector<int> rates = {20, 100, 200};
        for (int k : {300, 400, 600, 800, 1000})
            if (k <= 250 * threads + 100) rates.push_back(k);
        for (int relay : {0, 1, 2})
            for (int rate : rates) b->Args({relay, threads, rate});
    }
}

BENCHMARK(BM_RoomRelay)
    ->ArgNames({"server", "threads", "offered_k_per_s"})
    ->Apply(Rates)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
