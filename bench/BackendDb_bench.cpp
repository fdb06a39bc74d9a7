// The on-device database with a new player's record tree: the one multi-path update that creates a
// player (112 paths) and the sign-in read of the whole player node, each with its completion
// delivered by a frame.
#include <benchmark/benchmark.h>

#include "platform/backend/Backend.h"
#include "platform/engine/testing/TestWorld.h"
#include "playerdata/signin/NewPlayerTree.h"

namespace {
using namespace platform;
using namespace platform::backend;

// The product's own creation map, as the new-player write sends it.
UpdateMap NewPlayer(const std::string& uid, const std::string& number, std::int64_t now) {
    NewPlayerTree::Inputs in;
    in.uid = uid;
    in.number = number;
    in.nickName = "Dirozezed";
    in.canChangeName = 1;
    in.registrationTicks = now;
    in.lastActivityTicks = now;
    // Ticks here are tenths of a microsecond, 10,000,000 to the second, so 30 days add
    // 25,920,000,000,000. The LL suffixes keep the product in 64 bits.
    in.seasonEndTicks = now + 30 * 86'400LL * 10'000'000LL;
    return NewPlayerTree::Build(in);
}

// A signed-in world that each benchmark builds before its timed loop. The world is declared first
// because the backend is constructed on it, and the plain pointer relies on the world holding the
// service.
struct Setup {
    engine::testing::TestWorld world;
    Backend* backend;
    std::string uid;

    Setup() {
        BackendOptions options;
        options.hasher = std::make_shared<PasswordHasher>(PasswordHasher::Strength::Minimal);
        backend = &world.SetService<Backend>(std::make_shared<Backend>(world, options));
        auto signIn = backend->auth().SignInAnonymously();
        while (!signIn.IsDone()) world.RunFrames(1);
        uid = signIn.Result()->Uid();
    }
};

// Unix second 1,700,000,000 moved to a count from year 1, then turned into ticks:
// 638,355,968,000,000,000. Being fixed, it gives each run the same timestamps.
const std::int64_t kNow = (1'700'000'000LL + 62'135'596'800LL) * 10'000'000LL;

void BM_NewPlayerUpdate(benchmark::State& state) {
    Setup s;
    int number = 10'000'000;
    for (auto _ : state) {
        state.PauseTiming();
        // The uid stays the same while the number moves on, 10000000 and then 10000001. Building
        // the map is kept off the clock.
        auto update = NewPlayer(s.uid, std::to_string(number++), kNow);
        state.ResumeTiming();
        auto task = s.backend->database().Root().Update(update);
        // The frame is part of the measured time, since it delivers the completion checked next.
        s.world.RunFrames(1);
        if (!task.IsCompleted()) state.SkipWithError(task.Failure().message.c_str());
    }
    state.counters["paths"] = static_cast<double>(NewPlayer(s.uid, "10000000", kNow).size());
    // One item is a whole update, not one path.
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_NewPlayerUpdate)->Unit(benchmark::kMicrosecond);

void BM_WholePlayerNodeRead(benchmark::State& state) {
    Setup s;
    // The tree is stored once, ahead of the loop, so that only reads are timed.
    auto write = s.backend->database().Root().Update(NewPlayer(s.uid, "10000000", kNow));
    s.world.RunFrames(1);
    if (!write.IsCompleted()) state.SkipWithError(write.Failure().message.c_str());
    auto node = s.backend->database().Child("Players/" + s.uid);
    size_t children = 0;
    for (auto _ : state) {
        auto task = node.Get();
        // The result is taken only after this frame has delivered it.
        s.world.RunFrames(1);
        children = task.Result().ChildrenCount();
        benchmark::DoNotOptimize(children);
    }
    state.counters["children"] = static_cast<double>(children);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_WholePlayerNodeRead)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
