/*
 * Replays one animator state on a repeating timer whose first delay (5 to 10) and period (10 to
 * 20) are each drawn once, in Start.
 */
#include "table/level/SchoolSignalController.h"

#include "platform/anim/Animator.h"
#include "table/level/AmbienceRandom.h"

namespace Varnel::Games {

void SchoolSignalController::Start() {
    InvokeRepeating([this] { SetAnimation(); }, ambience::Between(*this, 5, 10),
                    ambience::Between(*this, 10, 20));
}

void SchoolSignalController::SetAnimation() {
    if (animator) animator->Play("School_Signal_MOVING");
}

}  // namespace Varnel::Games
