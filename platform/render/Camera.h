#pragma once
#include <cstdint>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/render/Layers.h"
#include "platform/render/Rect.h"

namespace platform::render {

class Screen;

// An orthographic 2D camera looking down +z from its object's x and y (rotation ignored). It shows
// `orthographicSize` world units above and below its centre over the whole screen and draws the world
// items whose object layer is in `cullingMask`. Cameras draw in ascending `depth`.
class Camera : public engine::Component {
  public:
    float orthographicSize = 5;
    std::uint32_t cullingMask = Layers::kEverything;
    float depth = 0;
    bool clear = true;  // fill the screen with backgroundColor first
    engine::Color backgroundColor = engine::Color::FromRgb(0x314D79);

    // The first enabled camera of the world with the lowest depth; null when there is none.
    static Camera* main(engine::World& world);

    // Pixels per world unit on `screen`.
    float PixelsPerUnit(const Screen& screen) const;
    // Screen pixels have their origin at the bottom-left, y up.
    engine::Vector2 WorldToScreen(engine::Vector3 world, const Screen& screen) const;
    engine::Vector3 ScreenToWorld(engine::Vector2 pixels, const Screen& screen) const;
    // The world rectangle the camera shows.
    Rect ViewRect(const Screen& screen) const;
};

}  // namespace platform::render
