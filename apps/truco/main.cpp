#include <CLI/CLI.hpp>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <optional>
#include <thread>

#include "framework/hub/VNTools.h"
#include "framework/services/StartupSettings.h"
#include "platform/di/Scopes.h"
#include "platform/engine/Log.h"
#include "platform/engine/World.h"
#include "platform/render/Renderer.h"
#include "platform/rooms/Client.h"
#include "scenes/AppInstaller.h"
#include "scenes/DemoScene.h"
#include "scenes/TrucoScenes.h"

using namespace platform::engine;

int main(int argc, char** argv) {
    CLI::App cli{"Truco: Paulista sujo, Paulista limpo and Mineiro against bots or people."};
    bool headless = false;
    long long frames = -1;
    std::string dataDir;
    std::optional<std::uint64_t> seed;
    std::string screenshot;
    bool demo = false;
    std::string probeUrl;
    cli.add_flag("--headless", headless, "Run without a window or sound");
    cli.add_option("--frames", frames, "Stop after this many frames (default: run until closed)");
    cli.add_option("--data-dir", dataDir, "Persistent data folder (overrides TRUCO_DATA_DIR)");
    cli.add_option("--seed", seed, "Seed of the random source");
    cli.add_option("--screenshot", screenshot,
                   "Write frame N (--frames, default 1) to this PNG file and exit");
    cli.add_flag("--demo", demo, "Open the engine's demo scene instead of the game");
    cli.add_option("--probe-url", probeUrl,
                   "Page whose Date header sets the online clock at start-up (default: the device's clock)");
    CLI11_PARSE(cli, argc, argv);

    WorldOptions options;
    options.clock = Clock::Source::Real;
    options.headless = headless;
    options.seed = seed;
    options.dataDir = dataDir;
    World world(options);
    World::Scope scope(world);
    Log::Info("data folder: {}", world.persistentDataPath().string());

    world.Service<StartupSettings>().probeUrl = probeUrl;
    auto& renderer = world.Service<platform::render::Renderer>();
    if (!screenshot.empty() && frames <= 0) frames = 1;
    bool shotOk = screenshot.empty();

    // The room client outlives the app scope that holds its connection; the injection scopes hook the
    // scene loads, so they exist before the first one.
    world.Service<platform::rooms::Client>();
    auto& scopes = platform::di::Scopes::Of(world);
    if (demo) {
        DemoScene::Register(world);
    } else {
        scopes.app().Install<AppInstaller>();
        TrucoScenes::Register(world);
    }
    // The splash scene (or the demo) has build index 0.
    world.scenes().LoadScene(0);

    using clock = std::chrono::steady_clock;
    auto last = clock::now();
    for (long long frame = 0; frames < 0 || frame < frames; ++frame) {
        auto now = clock::now();
        float dt = std::chrono::duration<float>(now - last).count();
        last = now;
        if (!screenshot.empty() && frame == frames - 1)
            renderer.RequestCapture([&](std::shared_ptr<platform::render::Texture> image) {
                std::string error = "no frame";
                shotOk = image && image->SavePng(screenshot, &error);
                if (!shotOk) Log::Error("screenshot: {}", error);
            });
        world.Frame(std::min(dt, 1.0f / 3.0f));
        if (renderer.quitRequested()) break;
        if (world.targetFrameRate > 0) {
            auto next = now + std::chrono::microseconds(1000000 / world.targetFrameRate);
            std::this_thread::sleep_until(next);
        }
    }
    // From here on the services are going: nothing asks the hub for them.
    VNTools::SetApplicationIsQuitting(true);
    return shotOk ? 0 : 1;
}
