/*
 * Picks one of two sprites by flag; without a renderer nothing changes.
 */
#include "table/seats/SpriteObserver.h"

namespace Varnel::Games {

void SpriteObserver::AlertObservers(bool begging) {
    if (auto* renderer = spriteRenderer.Get()) renderer->sprite = sprites[begging ? 1 : 0];
}

}  // namespace Varnel::Games
