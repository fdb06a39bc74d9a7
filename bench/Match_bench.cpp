// Whole bot matches in the offline room at the fixed 1/60 s frame.
#include <benchmark/benchmark.h>

#include "match/engine/harness/MatchSim.h"
#include "platform/engine/Log.h"

using namespace Varnel::Games;
using namespace Varnel::Games::harness;

// Plays one whole match per iteration through RunMatch, with the mode and team size taken from the
// benchmark's arguments, and adds up the simulated seconds and hands for the counters.
static void BM_OfflineBotMatch(benchmark::State& state) {
    platform::engine::Log::SetConsoleLevel(platform::engine::LogLevel::Error);
    SimOptions o;
    o.config.mode = static_cast<TrucoMode>(state.range(0));
    o.config.teamSize = static_cast<int>(state.range(1));
    double sim = 0;
    std::int64_t hands = 0;
    std::uint64_t seed = 1;
    for (auto _ : state) {
        // Seeds run 1, 2, 3 and so on, so iterations play different matches, yet each call of the
        // benchmark starts again from the same sequence.
        o.seed = seed++;
        auto r = RunMatch(o);
        benchmark::DoNotOptimize(r.winner);
        sim += r.simSeconds;
        hands += r.hands;
    }
    // A rate divides the total by the measured time: 600 simulated seconds in 2 measured ones read
    // as 300. sim_s_per_match divides the same total by the iterations instead.
    state.counters["sim_s_per_wall_s"] = benchmark::Counter(sim, benchmark::Counter::kIsRate);
    state.counters["hands_per_s"] =
        benchmark::Counter(static_cast<double>(hands), benchmark::Counter::kIsRate);
    state.counters["sim_s_per_match"] = benchmark::Counter(sim, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_OfflineBotMatch)
    ->ArgNames({"mode", "team"})
    ->Args({static_cast<int>(TrucoMode::PAULISTA_SUJO), 2})
    ->Args({static_cast<int>(TrucoMode::PAULISTA_LIMPO), 2})
    ->Args({static_cast<int>(TrucoMode::MINEIRO), 2})
    ->Args({static_cast<int>(TrucoMode::PAULISTA_SUJO), 1})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
