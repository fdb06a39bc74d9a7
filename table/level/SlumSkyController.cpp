/*
 * Sets the animator's speed once, in Start, and does nothing without an animator.
 */
#include "table/level/SlumSkyController.h"

#include "platform/anim/Animator.h"
#include "table/level/AmbienceRandom.h"

namespace Varnel::Games {

void SlumSkyController::Start() {
    if (animator) animator->setSpeed(ambience::Between(*this, 1, 8));
}

}  // namespace Varnel::Games
