// Frames per second of the match table in two against two, mid-hand (cards in every hand and on the
// table, four seated figures with plates and balloons, the score display, the local controls and the
// chat buttons), drawn offscreen at 540 x 960: whole frames (engines, updates, animators, layout and
// drawing) and the drawing alone. The plain case opens the bar; the busy levels run their ambience
// (crowds, lights, falling text) while the engine waits for the local player.
#include <benchmark/benchmark.h>

#include "match/engine/CardObject.h"
#include "match/engine/GameRoomManager.h"
#include "match/engine/NetTrucoPlayer.h"
#include "match/engine/PlayerManager.h"
#include "match/engine/TurnManager.h"
#include "platform/render/Renderer.h"
#include "table/controls/UIPlayerController.h"
#include "table/level/LevelVisuals.h"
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
    explicit MidHand(GameLevel level = GameLevel::BAR) {
        auto& s = *table.scene;
        s.levelVisuals->SetWorldMapChoice(level, true);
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

bool Check(benchmark::State& state, const MidHand& scene, GameLevel level) {
    if (!scene.ready) {
        state.SkipWithError("the hand never reached the local player with cards on the table");
        return false;
    }
    if (scene.renderer.screen().width() != 540 || scene.renderer.screen().height() != 960) {
        state.SkipWithError("not the default screen");
        return false;
    }
    if (scene.table.scene->levelVisuals->Stage() != level) {
        state.SkipWithError("the match opened another level");
        return false;
    }
    return true;
}

void Frames(benchmark::State& state, GameLevel level) {
    MidHand scene(level);
    if (!Check(state, scene, level)) return;
    for (auto _ : state) scene.table.world.RunFrames(1);
    Report(state, scene.renderer);
}

void Drawing(benchmark::State& state, GameLevel level) {
    MidHand scene(level);
    if (!Check(state, scene, level)) return;
    for (auto _ : state) scene.renderer.RenderFrame();
    Report(state, scene.renderer);
}

void BM_TableSceneFrame(benchmark::State& state) {
    Frames(state, GameLevel::BAR);
}
BENCHMARK(BM_TableSceneFrame)->Unit(benchmark::kMillisecond);

void BM_TableSceneRender(benchmark::State& state) {
    Drawing(state, GameLevel::BAR);
}
BENCHMARK(BM_TableSceneRender)->Unit(benchmark::kMillisecond);

BENCHMARK_CAPTURE(Frames, stadium, GameLevel::STADIUM)
    ->Name("BM_TableSceneFrame/stadium")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Drawing, stadium, GameLevel::STADIUM)
    ->Name("BM_TableSceneRender/stadium")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Frames, matrix, GameLevel::MATRIX)
    ->Name("BM_TableSceneFrame/matrix")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Drawing, matrix, GameLevel::MATRIX)
    ->Name("BM_TableSceneRender/matrix")
    ->Unit(benchmark::kMillisecond);

}  // namespace
BENCHMARK_MAIN();
