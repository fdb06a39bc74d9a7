// The backend in truco-server over loopback TCP, the real binary with its durable commits: the
// sign-in read of a whole player node, the new player's 112-path creation, saving after a match
// (20 updates sent at once) and 2,000 connected players sending the presence beat with other
// updates on top: on the disk as it is, on a slow disk (each commit waits 4 ms more), and there
// while one address floods password checks. Latencies are reported as counters (milliseconds)
// beside the targets; nothing here fails a build.
#include <benchmark/benchmark.h>
#include <poll.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <thread>

#include "platform/backend/testing/PgServer.h"
#include "playerdata/signin/NewPlayerTree.h"
#include "testing/BackendWireClient.h"
#include "testing/ServerProcess.h"

namespace {
using platform::backend::Json;
using truco_server_testing::BackendWireClient;
using truco_server_testing::ServerProcess;
using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

double Percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    auto at = static_cast<std::size_t>(p * static_cast<double>(v.size() - 1) + 0.5);
    return v[std::min(at, v.size() - 1)];
}

void Report(benchmark::State& state, const std::vector<double>& ms, double target) {
    state.counters["p50_ms"] = Percentile(ms, 0.50);
    state.counters["p99_ms"] = Percentile(ms, 0.99);
    state.counters["max_ms"] = ms.empty() ? 0 : *std::max_element(ms.begin(), ms.end());
    state.counters["target_ms"] = target;
}

// One server for the whole run, on a fresh data folder, with the request rate and bytes lifted so
// that the benchmark measures the service and not the per-address limits (every player is on
// 127.0.0.1).
class Server {
  public:
    static Server& Get() {
        static Server server(0);
        return server;
    }
    // Each commit waits 4 ms first: a loaded machine's disk, where one synced write takes 3-4 ms.
    static Server& SlowDisk() {
        static Server server(4);
        return server;
    }
    // The same with the request rate an address gets by default, as a flooding one meets it.
    static Server& SlowDiskAtTheDefaultRate() {
        static Server server(4, false);
        return server;
    }
    // The same, its records on a PostgreSQL server of the run's own that syncs each commit.
    static Server& Postgres() {
        static platform::backend::testing::PgServer database(true);
        static Server server(0, true,
                             database.running() ? database.NewDatabase() : std::string("postgresql://none"));
        return server;
    }
    // By the benchmark's argument: 0 SQLite, 1 PostgreSQL.
    static Server& Of(std::int64_t store) { return store == 1 ? Postgres() : Get(); }
    int port() const { return port_; }
    pid_t pid() const { return process_->pid(); }
    // The server's CPU time so far (user and system), in seconds.
    double CpuSeconds() const {
        std::ifstream stat("/proc/" + std::to_string(pid()) + "/stat");
        std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
        auto close = text.rfind(')');
        if (close == std::string::npos) return 0;
        std::istringstream fields(text.substr(close + 2));
        std::string skip;
        for (int i = 0; i < 11; ++i) fields >> skip;  // state ... cmajflt
        double user = 0, system = 0;
        fields >> user >> system;
        return (user + system) / static_cast<double>(sysconf(_SC_CLK_TCK));
    }
    ~Server() {
        process_.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }

  private:
    // `unlimitedRate`: no address is held to a request rate (the players' addresses are not,
    // with the default either: a few players each).
    explicit Server(int commitDelayMs, bool unlimitedRate = true, const std::string& store = "") {
        dir_ = std::filesystem::temp_directory_path() /
               ("truco-bench-backend-" + std::to_string(getpid()) + "-" + std::to_string(commitDelayMs) +
                (unlimitedRate ? "" : "-rate") + (store.empty() ? "" : "-pg"));
        std::filesystem::remove_all(dir_);
        std::vector<std::string> args = {"--bind",
                                         "127.0.0.1",
                                         "--port",
                                         "0",
                                         "--backend-port",
                                         "0",
                                         "--backend-data",
                                         dir_.string(),
                                         "--backend-max-connections",
                                         "6000",
                                         "--backend-max-connections-per-ip",
                                         "6000",
                                         "--backend-bytes-per-second",
                                         "1e12",
                                         "--backend-bytes-burst",
                                         "1e12",
                                         "--backend-max-pending-bytes-per-ip",
                                         "1000000000",
                                         "--backend-commit-delay-ms",
                                         std::to_string(commitDelayMs)};
        if (unlimitedRate) args.insert(args.end(), {"--backend-ops-per-second", "100000"});
        if (!store.empty()) args.insert(args.end(), {"--backend-store", store});
        process_ = std::make_unique<ServerProcess>(args);
        if (process_->WaitForPort() <= 0) return;
        const std::string marker = "backend listening on 127.0.0.1:";
        for (int i = 0; i < 1500 && port_ == 0; ++i) {
            auto out = process_->Output();
            if (auto at = out.find(marker); at != std::string::npos)
                port_ = std::stoi(out.substr(at + marker.size()));
            else
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    std::filesystem::path dir_;
    std::unique_ptr<ServerProcess> process_;
    int port_ = 0;
};

// A connection signed in as a new anonymous account.
struct Player {
    std::unique_ptr<BackendWireClient> client;
    std::string uid;
};
// The server limits account creation per address, so the players come from many loopback
// addresses, a few from each, as real ones come from many.
std::string NextPlayerAddress() {
    static int created = 0;
    int i = created++ / 8;
    return "127.2." + std::to_string(i / 250) + "." + std::to_string(1 + i % 250);
}
std::optional<Player> NewPlayer(Server& server = Server::Get()) {
    if (server.port() == 0) return std::nullopt;
    Player p{std::make_unique<BackendWireClient>(server.port(), NextPlayerAddress()), ""};
    if (!p.client->Hello(60)) return std::nullopt;
    p.uid = p.client->SignInAnonymously(60).uid;
    if (p.uid.empty()) return std::nullopt;
    return p;
}

int nextNumber = 20'000'000;
const std::int64_t kNowTicks = (1'700'000'000LL + 62'135'596'800LL) * 10'000'000LL;

Json CreationRequest(const std::string& uid) {
    NewPlayerTree::Inputs in;
    in.uid = uid;
    in.number = std::to_string(nextNumber++);
    in.nickName = "Dirozezed";
    in.canChangeName = 1;
    in.registrationTicks = kNowTicks;
    in.lastActivityTicks = kNowTicks;
    in.seasonEndTicks = kNowTicks + 30 * 86'400LL * 10'000'000LL;
    Json values = Json::object();
    for (auto& [path, value] : NewPlayerTree::Build(in)) values[path] = value;
    return {{"op", "Update"}, {"query", {{"path", ""}}}, {"values", values}};
}

Json UpdateOf(const std::string& uid, Json values) {
    return {{"op", "Update"}, {"query", {{"path", "Players/" + uid}}}, {"values", std::move(values)}};
}

bool Ok(const Json& answer) {
    return answer.is_object() && answer.value("ok", false);
}
std::string Why(const Json& answer) {
    return answer.is_object() ? answer.value("message", "no answer") : "no answer";
}

void BM_WholePlayerNodeRead(benchmark::State& state) {
    auto p = NewPlayer(Server::Of(state.range(0)));
    if (!p) return state.SkipWithError("no backend server");
    if (auto made = p->client->Ask(CreationRequest(p->uid), 60); !Ok(made))
        return state.SkipWithError(Why(made).c_str());
    Json get = {{"op", "Get"}, {"query", {{"path", "Players/" + p->uid}}}};
    std::vector<double> ms;
    for (auto _ : state) {
        auto t0 = Clock::now();
        auto answer = p->client->Ask(get, 60);
        ms.push_back(Ms(Clock::now() - t0));
        if (!Ok(answer)) return state.SkipWithError(Why(answer).c_str());
    }
    Report(state, ms, 5);
}
// Argument: the store (0 SQLite, 1 PostgreSQL).
BENCHMARK(BM_WholePlayerNodeRead)
    ->ArgName("pg")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(500);

void BM_NewPlayerCreation(benchmark::State& state) {
    std::vector<double> ms;
    for (auto _ : state) {
        state.PauseTiming();
        auto p = NewPlayer(Server::Of(state.range(0)));
        if (!p) return state.SkipWithError("no backend server");
        auto request = CreationRequest(p->uid);
        state.ResumeTiming();
        auto t0 = Clock::now();
        auto answer = p->client->Ask(request, 60);
        ms.push_back(Ms(Clock::now() - t0));
        if (!Ok(answer)) return state.SkipWithError(Why(answer).c_str());
    }
    state.counters["paths"] = static_cast<double>(NewPlayerTree::kPaths);
    Report(state, ms, 10);
}
// Argument: the store (0 SQLite, 1 PostgreSQL).
BENCHMARK(BM_NewPlayerCreation)
    ->ArgName("pg")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(200);

// What the end of a match writes: its records' leaves, one update each, all sent before the first
// answer is read.
void BM_SavingAfterAMatch(benchmark::State& state) {
    auto p = NewPlayer(Server::Of(state.range(0)));
    if (!p) return state.SkipWithError("no backend server");
    if (auto made = p->client->Ask(CreationRequest(p->uid), 60); !Ok(made))
        return state.SkipWithError(Why(made).c_str());
    // Leaves of the match's records, with no rule between them; coins as the prize (audited).
    const char* leaves[] = {"User/Experience", "User/OnlineStats/TimePlayed", "TrophyCharge/Charges",
                            "WonsGameRewards/TotalCollected", "Currencies/Coins"};
    std::vector<double> ms;
    int round = 0;
    for (auto _ : state) {
        ++round;
        std::vector<std::uint64_t> ids;
        auto t0 = Clock::now();
        for (int i = 0; i < 20; ++i)
            ids.push_back(p->client->Send(UpdateOf(p->uid, {{leaves[i % 5], round * 20 + i}})));
        for (auto id : ids) {
            auto answer = p->client->Await(id, 60);
            if (!Ok(answer)) return state.SkipWithError(Why(answer).c_str());
        }
        ms.push_back(Ms(Clock::now() - t0));
    }
    state.counters["updates"] = 20;
    Report(state, ms, 20);
}
// Argument: the store (0 SQLite, 1 PostgreSQL).
BENCHMARK(BM_SavingAfterAMatch)
    ->ArgName("pg")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(200);

// 2,000 players online: each sends the presence beat (2 leaves) every 30 s, spread evenly, while
// 500 other updates a second come from among them. One thread drives every connection; a
// latency is from the request's send to its answer's arrival. With `flooders`, that many more
// connections of one address keep password checks of unknown e-mails under way all along.
void PresenceBeat(benchmark::State& state, Server& server, int flooders) {
    const int players = static_cast<int>(state.range(0));
    const double seconds = 30, beatEvery = 30, othersPerSecond = 500;
    rlimit files{};
    getrlimit(RLIMIT_NOFILE, &files);
    files.rlim_cur = files.rlim_max;
    setrlimit(RLIMIT_NOFILE, &files);
    std::vector<Player> online;
    online.reserve(static_cast<std::size_t>(players));
    for (int i = 0; i < players; ++i) {
        auto p = NewPlayer(server);
        if (!p) return state.SkipWithError("could not connect and sign in every player");
        online.push_back(std::move(*p));
    }
    // The flood: each connection keeps a few wrong sign-ins waiting, sent again as answered.
    constexpr int kChecksInFlight = 8;
    std::vector<std::unique_ptr<BackendWireClient>> flood;
    for (int i = 0; i < flooders; ++i) {
        auto c = std::make_unique<BackendWireClient>(server.port(), "127.0.0.9");
        if (!c->Hello(60)) return state.SkipWithError("the flooding address could not connect");
        flood.push_back(std::move(c));
    }
    std::size_t checksSent = 0, checksAnswered = 0;
    auto floodOnce = [&](BackendWireClient& c, int count) {
        for (int k = 0; k < count; ++k)
            if (c.Send({{"op", "SignInWithEmail"},
                        {"email", "nobody" + std::to_string(checksSent) + "@example.com"},
                        {"password", "wrong password"}}) != 0)
                ++checksSent;
    };
    for (auto& c : flood) floodOnce(*c, kChecksInFlight);
    struct Sent {
        Clock::time_point at;
        bool beat;
    };
    std::vector<std::unordered_map<std::uint64_t, Sent>> pending(online.size());
    std::vector<double> beatMs, otherMs;
    int failures = 0;
    std::vector<pollfd> fds(online.size() + flood.size());
    for (std::size_t i = 0; i < online.size(); ++i) fds[i] = {online[i].client->fd(), POLLIN, 0};
    for (std::size_t i = 0; i < flood.size(); ++i) fds[online.size() + i] = {flood[i]->fd(), POLLIN, 0};
    auto collect = [&](std::size_t i, Clock::time_point now) {
        if (i >= online.size()) {
            auto& f = *flood[i - online.size()];
            f.Poll();
            auto answered = f.TakeAnswered();
            for (auto id : answered) f.TakeAnswer(id);
            checksAnswered += answered.size();
            floodOnce(f, static_cast<int>(answered.size()));
            return;
        }
        auto& c = *online[i].client;
        c.Poll();
        for (auto id : c.TakeAnswered()) {
            auto it = pending[i].find(id);
            auto answer = c.TakeAnswer(id);
            if (it == pending[i].end()) continue;
            if (!answer || !Ok(*answer)) ++failures;
            (it->second.beat ? beatMs : otherMs).push_back(Ms(now - it->second.at));
            pending[i].erase(it);
        }
    };
    for (auto _ : state) {
        double cpu0 = server.CpuSeconds();
        auto start = Clock::now();
        auto end =
            start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
        std::size_t beatsSent = 0, othersSent = 0, next = 0;
        std::int64_t tick = 0;
        for (auto now = Clock::now(); now < end; now = Clock::now()) {
            double t = std::chrono::duration<double>(now - start).count();
            // Player i beats at i/players of the period, then every period.
            auto beatsDue = static_cast<std::size_t>(t / beatEvery * static_cast<double>(players)) + 1;
            while (beatsSent < beatsDue) {
                std::size_t i = beatsSent++ % online.size();
                auto id = online[i].client->Send(
                    UpdateOf(online[i].uid, {{"User/OnlineStats/LastActivity", kNowTicks + ++tick},
                                             {"User/OnlineStats/TimePlayed", static_cast<std::int64_t>(t)}}));
                if (id == 0)
                    ++failures;
                else
                    pending[i][id] = {Clock::now(), true};
            }
            auto othersDue = static_cast<std::size_t>(t * othersPerSecond) + 1;
            while (othersSent < othersDue) {
                ++othersSent;
                std::size_t i = (next += 7) % online.size();
                auto id = online[i].client->Send(
                    UpdateOf(online[i].uid, {{"User/Experience", static_cast<std::int64_t>(othersSent)}}));
                if (id == 0)
                    ++failures;
                else
                    pending[i][id] = {Clock::now(), false};
            }
            if (poll(fds.data(), fds.size(), 1) > 0) {
                auto at = Clock::now();
                for (std::size_t i = 0; i < fds.size(); ++i)
                    if (fds[i].revents) collect(i, at);
            }
        }
        // The last answers, for at most a minute.
        auto drainEnd = Clock::now() + std::chrono::seconds(60);
        auto outstanding = [&] {
            std::size_t n = 0;
            for (auto& m : pending) n += m.size();
            return n;
        };
        // The flood stops with the players' load; its checks still under way are not waited for.
        for (auto& f : flood) fds[online.size() + static_cast<std::size_t>(&f - flood.data())].fd = -1;
        while (outstanding() > 0 && Clock::now() < drainEnd) {
            if (poll(fds.data(), fds.size(), 10) > 0) {
                auto at = Clock::now();
                for (std::size_t i = 0; i < fds.size(); ++i)
                    if (fds[i].revents) collect(i, at);
            }
        }
        double wall = std::chrono::duration<double>(Clock::now() - start).count();
        double cpu = server.CpuSeconds() - cpu0;
        state.SetIterationTime(wall);
        state.counters["players"] = players;
        state.counters["updates_per_s"] = static_cast<double>(beatsSent + othersSent) / seconds;
        state.counters["beat_p50_ms"] = Percentile(beatMs, 0.50);
        state.counters["beat_p99_ms"] = Percentile(beatMs, 0.99);
        state.counters["other_p99_ms"] = Percentile(otherMs, 0.99);
        state.counters["target_p99_ms"] = 50;
        state.counters["server_cpu_pct"] = 100 * cpu / wall;  // of one core
        state.counters["unanswered"] = static_cast<double>(outstanding());
        state.counters["failures"] = failures;
        if (flooders > 0) state.counters["checks_per_s"] = static_cast<double>(checksAnswered) / seconds;
    }
}

void BM_PresenceBeatUnderLoad(benchmark::State& state) {
    PresenceBeat(state, Server::Get(), 0);
}
BENCHMARK(BM_PresenceBeatUnderLoad)->Arg(2000)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

void BM_PresenceBeatOnASlowDisk(benchmark::State& state) {
    PresenceBeat(state, Server::SlowDisk(), 0);
}
BENCHMARK(BM_PresenceBeatOnASlowDisk)->Arg(2000)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

void BM_PresenceBeatOnASlowDiskWhileOneAddressFloodsPasswordChecks(benchmark::State& state) {
    PresenceBeat(state, Server::SlowDiskAtTheDefaultRate(), 32);
}
BENCHMARK(BM_PresenceBeatOnASlowDiskWhileOneAddressFloodsPasswordChecks)
    ->Arg(2000)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
