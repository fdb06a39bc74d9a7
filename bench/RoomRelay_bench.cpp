// Relayed remote calls per second through the TCP room server, and the relay latency, with 1,000
// clients in 250 rooms of four on 127.0.0.1. The server runs on one thread (one core); the load
// comes from four client threads. Each call goes to all (three recipients); a relayed message is
// one delivery to one recipient. Argument: offered relayed messages per second, in thousands.
#include <benchmark/benchmark.h>

#include <array>
#include <asio.hpp>
#include <atomic>
#include <deque>
#include <future>
#include <thread>

#include "platform/engine/Log.h"
#include "platform/rooms/Protocol.h"
#include "platform/rooms/TcpTransport.h"

namespace {

using namespace platform::rooms;
using asio::ip::tcp;

constexpr int kClients = 1000;
constexpr int kRoomSize = 4;
constexpr int kGroups = 4;
constexpr double kBucketUs = 10;
constexpr int kBuckets = 20000;  // up to 200 ms

std::int64_t NowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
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

struct BenchClient {
    explicit BenchClient(asio::io_context& io) : socket(io) {}
    tcp::socket socket;
    FrameDecoder decoder{1024 * 1024};
    std::array<std::uint8_t, 16384> buffer{};
    std::deque<SharedFrame> queued;
    std::vector<SharedFrame> inFlight;
    bool writing = false;
};

// One client thread: its connections, its send pacing and its latency record.
struct Group {
    asio::io_context io;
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
        c.socket.async_read_some(asio::buffer(c.buffer), [this, &c](std::error_code ec, std::size_t n) {
            if (ec) return;
            c.decoder.Feed(std::span(c.buffer.data(), n));
            auto now = NowNs();
            while (auto f = c.decoder.Next()) {
                if (f->opcode != static_cast<std::uint8_t>(proto::Op::RpcEvent) || !measuring) continue;
                ByteReader r(f->body);
                r.Int32();
                r.Int32();
                r.String();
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
        asio::async_write(c.socket, buffers, [this, &c](std::error_code ec, std::size_t) {
            c.writing = false;
            c.inFlight.clear();
            if (!ec && !c.queued.empty()) Write(c);
        });
    }

    void Pace() {
        timer.expires_after(std::chrono::milliseconds(1));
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

// Sends one frame and reads frames until one with the wanted opcode (blocking; set-up only).
void Expect(BenchClient& c, proto::Op op) {
    for (;;) {
        if (auto f = c.decoder.Next()) {
            if (f->opcode == static_cast<std::uint8_t>(op)) return;
            continue;
        }
        auto n = c.socket.read_some(asio::buffer(c.buffer));
        c.decoder.Feed(std::span(c.buffer.data(), n));
    }
}

template <class M>
void Say(BenchClient& c, proto::Op op, const M& m) {
    asio::write(c.socket, asio::buffer(EncodeFrame(static_cast<std::uint8_t>(op), proto::EncodeBody(m))));
}

struct Harness {
    Harness() {
        platform::engine::Log::SetConsoleLevel(platform::engine::LogLevel::Error);
        TcpServerSettings tcp;
        tcp.bindAddress = "127.0.0.1";
        tcp.port = 0;
        tcp.silenceTimeout = 3600;  // the load clients do not answer pings
        tcp.maxQueuedBytes = 64 * 1024 * 1024;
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
        serverThread = std::thread([this] { server->Run(); });

        tcp::endpoint endpoint(asio::ip::make_address("127.0.0.1"), server->port());
        for (int g = 0; g < kGroups; ++g) groups.push_back(std::make_unique<Group>());
        for (int i = 0; i < kClients; ++i) {
            auto& group = *groups[i % kGroups];
            auto c = std::make_unique<BenchClient>(group.io);
            c->socket.connect(endpoint);
            c->socket.set_option(tcp::no_delay(true));
            Say(*c, proto::Op::Hello, proto::Hello{proto::kProtocolVersion, "bench", "4.0", "sa", ""});
            Expect(*c, proto::Op::Welcome);
            auto room = "room-" + std::to_string(i / kRoomSize);
            if (i % kRoomSize == 0) {
                RoomOptions o;
                o.maxPlayers = kRoomSize;
                Say(*c, proto::Op::CreateRoom, proto::CreateRoom{room, o, {}});
            } else {
                Say(*c, proto::Op::JoinRoom, proto::JoinRoom{room, "", {}});
            }
            Expect(*c, proto::Op::RoomJoined);
            group.clients.push_back(std::move(c));
        }
        for (auto& g : groups) {
            for (auto& c : g->clients) g->Read(*c);
            g->Pace();
            g->thread = std::thread([&io = g->io] { io.run(); });
        }
    }
    ~Harness() {
        for (auto& g : groups) {
            g->io.stop();
            g->thread.join();
        }
        server->Stop();
        serverThread.join();
    }

    std::unique_ptr<TcpRoomServer> server;
    std::thread serverThread;
    std::vector<std::unique_ptr<Group>> groups;
};

Harness& TheHarness() {
    static Harness harness;
    return harness;
}

void SetRate(Harness& h, double relayedPerSecond) {
    for (auto& g : h.groups) {
        asio::post(g->io, [&g = *g, relayedPerSecond] {
            g.sendsPerSecond = relayedPerSecond / (kRoomSize - 1) / kGroups;
            g.pacedFrom = NowNs();
            g.sent = 0;
        });
    }
}

void BM_RoomRelay(benchmark::State& state) {
    auto& h = TheHarness();
    double offered = static_cast<double>(state.range(0)) * 1000;
    for (auto _ : state) {
        SetRate(h, offered);
        std::this_thread::sleep_for(std::chrono::milliseconds(500));  // warm up at this rate
        for (auto& g : h.groups)
            asio::post(g->io, [&g = *g] {
                g.stats = Stats{};
                g.measuring = true;
            });
        auto start = std::chrono::steady_clock::now();
        std::this_thread::sleep_for(std::chrono::seconds(3));
        for (auto& g : h.groups) g->measuring = false;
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
        state.counters["p99_ms"] = all.PercentileUs(0.99) / 1000;
    }
}
BENCHMARK(BM_RoomRelay)
    ->ArgName("offered_k_per_s")
    ->Arg(20)
    ->Arg(100)
    ->Arg(200)
    ->Arg(300)
    ->Arg(400)
    ->Arg(600)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
