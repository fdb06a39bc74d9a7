#include "table/level/OffsetTVScroll.h"

#include <cmath>

#include "platform/engine/World.h"
#include "platform/render/SpriteRenderer.h"

namespace Varnel::Games {

void OffsetTVScroll::Update() {
    // Wrapped: the texture repeats, and the offset keeps its precision over a long match.
    linear = std::fmod(linear + world().clock().deltaTime() * speedScroll, 1.0f);
    if (!_renderer) return;
    _renderer->mainTextureScale = {sizeX, sizeY};
    _renderer->mainTextureOffset = {0, linear};
}

}  // namespace Varnel::Games
