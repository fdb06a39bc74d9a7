/*
 * Starts SDL_image and SDL_ttf at most once each, with a once-flag that makes concurrent first
 * callers wait until the start has finished.
 */
#include "platform/render/SdlRuntime.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <mutex>

#include "platform/engine/Log.h"

namespace platform::render {

void EnsureImageLibrary() {
    static std::once_flag once;
    std::call_once(once, [] {
        if ((IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG) == 0)
            engine::Log::Warning("SDL_image: PNG support did not start: {}", IMG_GetError());
    });
}

bool EnsureFontLibrary() {
    static std::once_flag once;
    // Static, so later calls that skip the lambda still return the first outcome.
    static bool ok = false;
    std::call_once(once, [] {
        ok = TTF_Init() == 0;
        if (!ok) engine::Log::Error("SDL_ttf did not start: {}", TTF_GetError());
    });
    return ok;
}

}  // namespace platform::render
