/*
 * Sets the cloud animator's speed once at start; without an animator nothing is drawn.
 */
#include "table/level/ParkCloudController.h"

#include "platform/anim/Animator.h"
#include "table/level/AmbienceRandom.h"

namespace Varnel::Games {

void ParkCloudController::Start() {
    if (animator) animator->setSpeed(ambience::Between(*this, 1, 5));
}

}  // namespace Varnel::Games
