// The lobby shared by two room servers on a real redis-server of its own (started here, on a free
// port), with 1,000 rooms listed, each entry about as large as the game's (a four-seat table of
// about 1.1 KB):
// - ChangeSeenOnOtherServer: a room's change published on A until it is in B's lobby deltas
//   (the directory's path; a room server adds its --lobby-interval of gathering on top);
// - FullListFromOtherServer: a client of B's TCP room server says hello, joins the lobby and reads
//   the whole list of A's 1,000 rooms.
// Both report p50 and p99 in milliseconds.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <asio.hpp>
#include <chrono>
#include <thread>

#include "platform/engine/Log.h"
#include "platform/lobby/RedisLobbyDirectory.h"
#include "platform/lobby/testing/RedisProcess.h"
#include "platform/rooms/Protocol.h"
#include "platform/rooms/TcpTransport.h"

namespace {

using namespace platform;
using Clock = std::chrono::steady_clock;
// Times how room entries travel from one lobby directory to another through redis. TwoServers
// starts redis, connects directories A and B, publishes the whole list on A and waits until B has
// it. One benchmark then publishes single changes on A and polls B's deltas. The other hands B to
// a TCP room server and reads the list as a client would. Both take their own times, one sample
// per iteration, and pass them to Report.
constexpr int kRooms = 1000;
// The same two strings stand in the Hello of FullListFromOtherServer, and the first in its appIds:
// change them together, or that client asks for another lobby than the one filled here.
const lobby::LobbyDirectory::Key kApp{"truco", "4.0"};

// The name is the room's identity in these benchmarks: entry 7 is "2000007", and publishing it
// again with other players is a change to that room. The "pl" string gives the entry its bulk.
rooms::RoomInfo Entry(int i, std::int32_t players) {
    rooms::RoomInfo r;
    r.name = std::to_string(2000000 + i);
    r.maxPlayers = 4;
    r.playerCount = players;
    r.customProperties = {{"pl", rooms::Value(std::string(1100, 'x'))}};
    return r;
}

// Polls without sleeping, so a short wait is not rounded up to a timer tick. The condition is
// tested before the deadline, and a condition that blocks is not cut short by the 60 seconds.
bool Eventually(const std::function<bool()>& condition) {
    auto end = Clock::now() + std::chrono::seconds(60);
    while (!condition()) {
        if (Clock::now() > end) return false;
        std::this_thread::yield();
    }
    return true;
}

// Check ready before using a or b: both stay null when redis does not start. The directories are
// declared after redis, so they are destroyed before the process they talk to.
struct TwoServers {
    TwoServers() {
        engine::Log::SetConsoleLevel(engine::LogLevel::Error);
        if (!redis.Start()) return;
        a = Directory("127.0.0.1:1");
        b = Directory("127.0.0.1:2");
        std::vector<rooms::RoomInfo> all;
        for (int i = 0; i < kRooms; ++i) all.push_back(Entry(i, 1));
        a->Publish(kApp, all);
        ready = Eventually([&] { return Count(*b) == kRooms; });
    }
    std::unique_ptr<lobby::RedisLobbyDirectory> Directory(const std::string& address) {
        lobby::RedisLobbySettings s;
        lobby::ParseLobbyUrl(redis.url(), s, nullptr);
        s.publicAddress = address;
        auto d = std::make_unique<lobby::RedisLobbyDirectory>(s);
        // A timeout is not reported from here; the constructor's count of B's rooms decides
        // whether the pair is ready.
        Eventually([&] { return d->connected(); });
        return d;
    }
    // Walks the listing page by page, each starting after the last name of the one before. The
    // empty string asks for the first page.
    static int Count(const lobby::LobbyDirectory& d) {
        int n = 0;
        std::string after;
        for (;;) {
            auto page = d.Listed(kApp, after, 1 << 20);
            n += static_cast<int>(page.count);
            if (!page.more) return n;
            after = page.last;
        }
    }
    lobby::testing::RedisProcess redis;
    std::unique_ptr<lobby::RedisLobbyDirectory> a, b;
    bool ready = false;
};

// Sorts the caller's samples in place. With 300 of them p50 is the one at index 150 and p99 the
// one at 297; with 100, p99 is index 99, the slowest. No samples, no counters.
void Report(benchmark::State& state, std::vector<double>& ms) {
    std::sort(ms.begin(), ms.end());
    if (ms.empty()) return;
    state.counters["p50_ms"] = ms[ms.size() / 2];
    state.counters["p99_ms"] = ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
}

void ChangeSeenOnOtherServer(benchmark::State& state) {
    TwoServers s;
    if (!s.ready) return state.SkipWithError("no redis-server");
    std::vector<double> ms;
    int round = 0;
    for (auto _ : state) {
        auto room = round % kRooms;
        // Cycles through 2, 3 and 4 players, never the 1 each room was first published with, so a
        // room's first change is a real one. Round 299 gives room 299 four players.
        auto players = 2 + round % 3;
        ++round;
        // Read before publishing: a version taken afterwards could already include the change, and
        // the deltas after it would never show it.
        auto seen = s.b->Version(kApp);
        auto start = Clock::now();
        s.a->Publish(kApp, {Entry(room, players)});
        auto name = std::to_string(2000000 + room);
        bool ok = Eventually([&] {
            // No page or an empty one means nothing new yet, so the poll goes on. Otherwise seen
            // moves up, and the next poll asks only for what came later.
            auto page = s.b->Changes(kApp, seen, 1 << 20);
            if (!page || page->count == 0) return false;
            seen = page->version;
            // Wraps the page's raw items in the fields of a RoomList body so that the protocol's
            // decoder can read them. The order of the writes must match what DecodeBody reads.
            // This decoding is part of the measured time.
            rooms::ByteWriter w;
            w.Bool(false);
            w.ArrayHeader(page->count);
            w.Raw(page->items);
            w.Int32(0);
            auto list = rooms::proto::DecodeBody<rooms::proto::RoomList>(w.bytes());
            return std::any_of(list.entries.begin(), list.entries.end(),
                               [&](auto& e) { return e.name == name && e.playerCount == players; });
        });
        if (!ok) return state.SkipWithError("change not seen");
        auto elapsed = std::chrono::duration<double>(Clock::now() - start).count();
        state.SetIterationTime(elapsed);
        ms.push_back(elapsed * 1000);
    }
    Report(state, ms);
}
BENCHMARK(ChangeSeenOnOtherServer)->UseManualTime()->Iterations(300)->Unit(benchmark::kMillisecond);

// Reads frames until the lobby's list holds every room.
void ReadFullList(asio::ip::tcp::socket& socket) {
    rooms::FrameDecoder decoder(64 << 20);
    std::vector<std::uint8_t> buffer(256 * 1024);
    int entries = 0;
    // Counts entries, not distinct names, over as many RoomList frames as they come in. One read
    // may bring part of a frame or several, hence the inner loop. A closed connection makes
    // read_some throw instead of leaving this waiting.
    while (entries < kRooms) {
        auto n = socket.read_some(asio::buffer(buffer));
        if (!decoder.Feed(std::span(buffer.data(), n))) throw std::runtime_error("bad frame");
        while (auto f = decoder.Next()) {
            if (f->opcode != static_cast<std::uint8_t>(rooms::proto::Op::RoomList)) continue;
            entries +=
                static_cast<int>(rooms::proto::DecodeBody<rooms::proto::RoomList>(f->body).entries.size());
        }
    }
}

void FullListFromOtherServer(benchmark::State& state) {
    TwoServers s;
    if (!s.ready) return state.SkipWithError("no redis-server");
    rooms::TcpServerSettings tcp;
    tcp.bindAddress = "127.0.0.1";
    tcp.port = 0;
    tcp.threads = 2;
    // Takes B out of s, whose b is null from here on. A stays in s, and with it the redis
    // connection that published the rooms.
    std::shared_ptr<lobby::RedisLobbyDirectory> shared(std::move(s.b));
    tcp.lobby = shared;
    rooms::ServerSettings core;
    core.appIds = {"truco"};
    rooms::TcpRoomServer server(tcp, core);
    server.Start();
    std::thread run([&] { server.Run(); });
    std::vector<double> ms;
    asio::io_context io;
    for (auto _ : state) {
        auto start = Clock::now();
        asio::ip::tcp::socket socket(io);
        socket.connect({asio::ip::make_address("127.0.0.1"), server.port()});
        auto hello = rooms::EncodeFrame(static_cast<std::uint8_t>(rooms::proto::Op::Hello),
                                        rooms::proto::EncodeBody(rooms::proto::Hello{
                                            rooms::proto::kProtocolVersion, "truco", "4.0", "sa", "bench"}));
        auto join = rooms::EncodeFrame(static_cast<std::uint8_t>(rooms::proto::Op::JoinLobby), {});
        // Both frames go out without waiting for a reply to the first, so the sample holds
        // connecting, the hello, the join and the list, but no extra round trip.
        asio::write(socket, asio::buffer(hello));
        asio::write(socket, asio::buffer(join));
        ReadFullList(socket);
        auto elapsed = std::chrono::duration<double>(Clock::now() - start).count();
        state.SetIterationTime(elapsed);
        ms.push_back(elapsed * 1000);
    }
    Report(state, ms);
    // Run has to return before the join can, so Stop comes first. The join cannot be dropped:
    // destroying a thread still joinable ends the process.
    server.Stop();
    run.join();
}
BENCHMARK(FullListFromOtherServer)->UseManualTime()->Iterations(100)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
