/*
 * Checks an address, records it in a per-world service and hands it to SDL unless the world is
 * headless.
 */
#include "framework/panels/OutsidePage.h"

#include <SDL.h>

#include "platform/engine/Log.h"
#include "platform/engine/World.h"

namespace {

// The world's record of the last page handed on.
struct OutsidePages {
    explicit OutsidePages(platform::engine::World&) {}
    std::string last;
};

}  // namespace

bool OpenOutsidePage(platform::engine::World& world, const std::string& url) {
    if (url.rfind("https://", 0) != 0 || url.size() <= 8 ||
        url.find_first_of(" \t\r\n\"'`<>\\") != std::string::npos) {
        platform::engine::Log::Warning("outside page: '{}' is not an https address", url);
        return false;
    }
    // Recorded before the opener runs, so the address stays even when SDL_OpenURL fails.
    world.Service<OutsidePages>().last = url;
    if (world.headless()) return true;
    if (SDL_OpenURL(url.c_str()) != 0) {
        platform::engine::Log::Warning("outside page: {}", SDL_GetError());
        return false;
    }
    return true;
}

const std::string& LastOutsidePage(platform::engine::World& world) {
    return world.Service<OutsidePages>().last;
}
