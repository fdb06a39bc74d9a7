/*
 * Sets the animator's speed once at start, holding `velocity` between 1 and 5.
 */
#include "table/level/BalconySkyVelocity.h"

#include <algorithm>

#include "platform/anim/Animator.h"

namespace Varnel::Games {

void BalconySkyVelocity::Start() {
    if (animator) animator->setSpeed(std::clamp(velocity, 1.0f, 5.0f));
}

}  // namespace Varnel::Games
