#pragma once
#include <SDL.h>

#include <filesystem>
#include <system_error>

#include "platform/engine/World.h"
#include "platform/engine/testing/TestWorld.h"

namespace platform::engine::testing {

// SDL's dummy video and audio drivers for the life of a test, and a data folder of its own: a test
// that opens a window or a sound device never reaches the machine's display, its speakers or the
// player's data. Header only, for the test programs that link SDL.
struct DummyDevices {
    DummyDevices() {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
        SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
    }
    ~DummyDevices() {
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
        SDL_ResetHint(SDL_HINT_VIDEODRIVER);
        SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    }
    DummyDevices(const DummyDevices&) = delete;
    DummyDevices& operator=(const DummyDevices&) = delete;

    // A world with a window on these drivers, keeping its data in `dir`.
    World::Options WindowOptions() const {
        World::Options options;
        options.headless = false;
        options.dataDir = dir;
        return options;
    }

    std::filesystem::path dir = TestWorld::MakeTempDir();
};

}  // namespace platform::engine::testing
