/*
 * Sets the animator's speed once at start, with velocity held to 1 to 5: 0 plays at 1, 9 at 5.
 */
#include "table/level/FarmSkyVelocity.h"

#include <algorithm>

#include "platform/anim/Animator.h"

namespace Varnel::Games {

void FarmSkyVelocity::Start() {
    if (animator) animator->setSpeed(std::clamp(velocity, 1.0f, 5.0f));
}

}  // namespace Varnel::Games
