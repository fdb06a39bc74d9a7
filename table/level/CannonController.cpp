/*
 * Schedules the cannon's clip at start; delay and period are drawn once each, so it then fires at
 * a fixed interval.
 */
#include "table/level/CannonController.h"

#include "platform/anim/Animator.h"
#include "table/level/AmbienceRandom.h"

namespace Varnel::Games {

void CannonController::Start() {
    InvokeRepeating([this] { StartAnimation(); }, ambience::Between(*this, 5, 10),
                    ambience::Between(*this, 10, 20));
}

void CannonController::StartAnimation() {
    if (animCannon) animCannon->Play("Cannon");
}

}  // namespace Varnel::Games
