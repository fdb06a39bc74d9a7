#pragma once
#include <SDL.h>

#include <cstdint>
#include <memory>

#include "platform/render/Renderer.h"

namespace platform::render {

// The renderer's upload of one texture, in colour and in grey, each with the texture version it holds.
struct Renderer::CachedTexture {
    std::weak_ptr<const Texture> owner;
    SDL_Texture* color = nullptr;
    SDL_Texture* gray = nullptr;
    std::uint64_t colorVersion = 0, grayVersion = 0;
    bool opaque = false;
    ~CachedTexture() {
        if (color) SDL_DestroyTexture(color);
        if (gray) SDL_DestroyTexture(gray);
    }
};

}  // namespace platform::render
