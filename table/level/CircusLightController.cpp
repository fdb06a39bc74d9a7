/*
 * Redraws the light animator's speed on a repeating timer; the timer's own delay and period are
 * drawn just once, in Start.
 */
#include "table/level/CircusLightController.h"

#include "platform/anim/Animator.h"
#include "table/level/AmbienceRandom.h"

namespace Varnel::Games {

void CircusLightController::Start() {
    InvokeRepeating([this] { StartAnimation(); }, ambience::Between(*this, 1, 5),
                    ambience::Between(*this, 10, 20));
}

void CircusLightController::StartAnimation() {
    if (animator) animator->setSpeed(ambience::Between(*this, 0.5f, 1.0f));
}

}  // namespace Varnel::Games
