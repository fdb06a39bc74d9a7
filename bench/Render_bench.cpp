// Frame time of a headless table scene drawn offscreen at the default 540 x 960: a backdrop, rotated
// cards and world-space labels.
#include <benchmark/benchmark.h>

#include "platform/engine/testing/TestWorld.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TextRenderer.h"

namespace {
using namespace platform;
using namespace platform::render;

// Draws a still table over and over to time the renderer by itself. Card and Backdrop paint their
// textures pixel by pixel, and BM_RenderTableScene places them with a camera and eight labels,
// runs one frame and then repeats RenderFrame alone, so the world does not advance while it is
// timed.
std::shared_ptr<Sprite> Card() {
    auto t = Texture::Create(140, 200);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 140; ++x) {
            // A border four pixels wide: columns 0 to 3 and 136 to 139, and the same at the top
            // and bottom rows.
            bool edge = x < 4 || y < 4 || x >= 136 || y >= 196;
            t->SetPixel(x, y, edge ? Pixel{40, 40, 40, 255} : Pixel{250, 250, 245, 255});
        }
    return Sprite::Create(t, {0.5f, 0.5f}, 100);
}

// Green rises by one every eight rows, from 80 to 199 at row 959, so it stays within a byte.
std::shared_ptr<Sprite> Backdrop() {
    auto t = Texture::Create(540, 960);
    for (int y = 0; y < 960; ++y)
        for (int x = 0; x < 540; ++x)
            t->SetPixel(x, y, Pixel{20, static_cast<std::uint8_t>(80 + y / 8), 40, 255});
    return Sprite::Create(t, {0.5f, 0.5f}, 50);
}

void BM_RenderTableScene(benchmark::State& state) {
    engine::testing::TestWorld world;
    auto& renderer = world.Service<Renderer>();
    auto* camera = world.CreateGameObject("Camera")->AddComponent<Camera>();
    camera->orthographicSize = 9.6f;
    auto* back = world.CreateGameObject("Backdrop")->AddComponent<SpriteRenderer>();
    back->sprite = Backdrop();
    back->sortingOrder = -10;
    // One sprite shared by every card: its texture is painted once, whatever the card count.
    auto card = Card();
    const int cards = static_cast<int>(state.range(0));
    for (int i = 0; i < cards; ++i) {
        auto* go = world.CreateGameObject("Card");
        // Nine cards to a row: card 10 lies at x -3, y -4.5. The row comes from an integer
        // division; in floating point the rows would slope.
        go->transform().setLocalPosition({-4.0f + (i % 9), -6.0f + (i / 9) * 1.5f, 0});
        // Every fourth card is turned over (mirrored) and every third is tilted, as in a hand fan.
        float tilt = i % 3 == 0 ? static_cast<float>(i * 7 % 30 - 15) : 0.0f;
        // Card 3 is tilted by 21 - 15 = 6 degrees, and card 12 by 9 and also turned over.
        go->transform().setLocalEulerAngles({0, i % 4 == 0 ? 180.0f : 0.0f, tilt});
        auto* sr = go->AddComponent<SpriteRenderer>();
        sr->sprite = card;
        // Orders 22 to 24 keep the cards between the backdrop at -10 and the labels at 30.
        sr->sortingOrder = 22 + i % 3;
    }
    for (int i = 0; i < 8; ++i) {
        auto* go = world.CreateGameObject("Points");
        go->transform().setLocalPosition({0, -7.0f + i * 2, 0});
        auto* text = go->AddComponent<TextRenderer>();
        text->setText("TRUCO! ♦♠♥♣ 12");
        text->settings.size = 0.6f;
        text->size = {8, 1};
        text->sortingOrder = 30;
    }
    world.RunFrames(1);  // fills the glyph and texture caches
    for (auto _ : state) renderer.RenderFrame();
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["geometryCalls"] = renderer.stats().geometryCalls;
    state.counters["copies"] = renderer.stats().copies;
}
// The run with no cards gives the cost of the backdrop and labels, to subtract from the other two.
BENCHMARK(BM_RenderTableScene)->Arg(0)->Arg(40)->Arg(200)->Unit(benchmark::kMillisecond);

}  // namespace
BENCHMARK_MAIN();
