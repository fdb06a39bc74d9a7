/*
 * Computes the offset from the clock time itself, keeping no state: at speed 0.5, 3 seconds give
 * 1.5, wrapped to 0.5.
 */
#include "table/level/OffsetController.h"

#include <cmath>

#include "platform/engine/World.h"
#include "platform/render/SpriteRenderer.h"

namespace Varnel::Games {

void OffsetController::Update() {
    if (!renderer) return;
    float x = std::fmod(world().clock().time() * speed, 1.0f);
    renderer->mainTextureOffset = {x, 0};
}

}  // namespace Varnel::Games
