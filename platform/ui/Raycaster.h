#pragma once
#include <vector>

#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"

namespace platform::engine {
class GameObject;
class World;
}  // namespace platform::engine

namespace platform::ui {

class Canvas;
class Graphic;

struct RaycastResult {
    engine::GameObject* gameObject = nullptr;
    Graphic* graphic = nullptr;
    Canvas* canvas = nullptr;
    engine::Vector2 worldPosition;  // canvas units for a screen-space canvas, world units otherwise
};

// Finds the UI graphics under a screen point, topmost first: screen-space canvases in reverse
// hierarchy (draw) order, then world-space canvases from the highest sorting order. A graphic counts
// when it is active and enabled, is a raycast target, contains the point, lies inside every mask
// above it and no canvas group above it stops raycasts.
class Raycaster {
  public:
    // `pixels` has its origin at the bottom-left, y up.
    static void RaycastAll(engine::World& world, engine::Vector2 pixels, std::vector<RaycastResult>& out);
    static RaycastResult RaycastTop(engine::World& world, engine::Vector2 pixels);
};

}  // namespace platform::ui
