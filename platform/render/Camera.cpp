/*
 * Picks the world's main camera and converts between world units and screen pixels. The
 * conversions share the scale from PixelsPerUnit and put the object's position at the screen
 * centre, so WorldToScreen and ScreenToWorld undo each other in x and y. Nothing is cached, so a
 * moved camera counts from the next call.
 */
#include "platform/render/Camera.h"

#include <algorithm>
#include <limits>

#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/render/Screen.h"

namespace platform::render {

Camera* Camera::main(engine::World& world) {
    Camera* best = nullptr;
    for (auto* c : world.FindObjectsOfType<Camera>())
        if (c->isActiveAndEnabled() && (!best || c->depth < best->depth)) best = c;
    return best;
}

float Camera::PixelsPerUnit(const Screen& screen) const {
    // The floor keeps a zero or negative size from reaching the division. A screen 720 pixels high
    // with size 5 gives 72.
    float size = orthographicSize > 1e-6f ? orthographicSize : 1e-6f;
    return screen.height() / (2 * size);
}

engine::Vector2 Camera::WorldToScreen(engine::Vector3 world, const Screen& screen) const {
    auto c = transform().position();
    float ppu = PixelsPerUnit(screen);
    return {(world.x - c.x) * ppu + screen.width() / 2.0f, (world.y - c.y) * ppu + screen.height() / 2.0f};
}

engine::Vector3 Camera::ScreenToWorld(engine::Vector2 pixels, const Screen& screen) const {
    auto c = transform().position();
    float ppu = PixelsPerUnit(screen);
    return {(pixels.x - screen.width() / 2.0f) / ppu + c.x, (pixels.y - screen.height() / 2.0f) / ppu + c.y,
            0};
}

Rect Camera::ViewRect(const Screen& screen) const {
    auto c = transform().position();
    float ppu = PixelsPerUnit(screen);
    float w = screen.width() / ppu, h = screen.height() / ppu;
    return {c.x - w / 2, c.y - h / 2, w, h};
}

}  // namespace platform::render
