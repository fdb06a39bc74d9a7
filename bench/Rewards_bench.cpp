// Opening a reward box on the on-device store: the joker box, whose ten lines (five smart-point
// grants, level, front and back deck pieces, an avatar and coins) are drawn, granted and committed
// with the box's removal as one update, and that update's completions run by the next frame.
#include <benchmark/benchmark.h>

#include "platform/engine/Log.h"
#include "progression/rewards/RewardService.h"
#include "progression/rewards/testing/RewardTesting.h"

namespace {

void BM_OpeningABoxOfTenItems(benchmark::State& state) {
    platform::engine::Log::SetConsoleLevel(platform::engine::LogLevel::Warning);
    rewards_testing::RewardsFixture f;
    f.Start();
    const RadivuririEnum owned[] = {RadivuririEnum::player110, RadivuririEnum::player120,
                                    RadivuririEnum::player130, RadivuririEnum::player140,
                                    RadivuririEnum::player150};
    for (auto id : owned) f.profile->GetTruqueiro(id).SetAvailable(1);
    f.Drain();
    RewardService service(*f.profile, f.definitions, platform::engine::Random(7));
    int box = 0;
    size_t items = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // The same player every time, so every box holds all ten lines.
        f.profile->GetAvatar(1000).HaveItem = false;
        for (auto id : owned) {
            f.profile->GetTruqueiro(id).Level = 1;
            f.profile->GetTruqueiro(id).Experience = 0;
        }
        for (auto& d : *f.profile->DeckFront()) d.PuzzleAmount = 0;
        for (auto& d : *f.profile->DeckBack()) d.PuzzleAmount = 0;
        for (auto& l : *f.profile->GameLevels()) l.PuzzleAmount = 0;
        service.ClearRewards();
        service.Collect(RewardSource::Once("Bench/" + std::to_string(++box), nullptr),
                        [&] { service.AddItem(Itens::boxCoringa, 0, 1, 0); });
        f.Drain();
        state.ResumeTiming();
        service.OpenBox();
        f.backend.world.RunFrames(1);
        items = service.lastOpened().size();
    }
    state.counters["items"] = static_cast<double>(items);
}
BENCHMARK(BM_OpeningABoxOfTenItems)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

}  // namespace

BENCHMARK_MAIN();
