// Frames per second of the match table in two against two, mid-hand (cards in every hand and on the
// table, four seats with plates and balloons, the local controls and the chat buttons), drawn
// offscreen at 540 x 960: whole frames (engines, updates, animators, layout and drawing) and the
// drawing alone.
#include <benchmark/benchmark.h>

#include "match/engine/CardObject.h"
#include "match/engine/GameRoomManager.h"
#include "match/engine/NetTrucoPlayer.h"
#include "match/engine/PlayerManager.h"
#include "match/engine/TurnManager.h"
#include "platform/render/Renderer.h"
#include "table/controls/UIPlayerController.h"
#include "table/presentation/TurnVisualManager.h"
#include "table/presentation/testing/OfflineTable.h"

namespace {
using namespace Varnel::Games;

// Plays until the local player is asked for a card with cards already on the table; the engine then
// waits for him, so every measured frame shows the same hand.
struct MidHand {
    testing::OfflineTable table{{TrucoMode::PAULISTA_SUJO, 2, KindOfTutorial::none, false}, 9};
    platform::render::Renderer& renderer = table.world.Service<platform::render::Renderer>();
    bool ready = false;
    MidHand() {
        auto& s = *table.scene;
        s.room->ForceStart();
        auto* ui = s.controls.controller;
        ready = table.world.RunUntil(
            [&] {
                if (!ui->MovePending()) return false;
                if (s.visuals->TableCards().size() >= 2) return true;
                for (int slot = 0; slot < 3; ++slot)
                    if (s.players->LocalPlayer()->Cards()[static_cast<size_t>(slot)] &&
                        !s.players->LocalPlayer()->Cards()[static_cast<size_t>(slot)]->Used) {
                        ui->CardClick(slot, false);
                        break;
                    }
                return false;
            },
            600);
        table.world.RunFor(1.0f);  // the last card lands; the caches fill
    }
};

void Report(benchmark::State& state, const platform::render::Renderer& renderer) {
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["drawables"] = renderer.stats().drawables;
}

void BM_TableSceneFrame(benchmark::State& state) {
    MidHand scene;
    if (!scene.ready) state.SkipWithError("the hand never reached the local player with cards on the table");
    if (scene.renderer.screen().width() != 540 || scene.renderer.screen().height() != 960)
        state.SkipWithError("not the default screen");
    for (auto _ : state) scene.table.world.RunFrames(1);
    Report(state, scene.renderer);
}
BENCHMARK(BM_TableSceneFrame)->Unit(benchmark::kMillisecond);

void BM_TableSceneRender(benchmark::State& state) {
    MidHand scene;
    for (auto _ : state) scene.renderer.RenderFrame();
    Report(state, scene.renderer);
}
BENCHMARK(BM_TableSceneRender)->Unit(benchmark::kMillisecond);

}  // namespace
BENCHMARK_MAIN();
