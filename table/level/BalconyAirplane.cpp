/*
 * Schedules the airplane's clip at start. Delay and period are each drawn once, so the flights
 * then repeat at one fixed interval.
 */
#include "table/level/BalconyAirplane.h"

#include "platform/anim/Animator.h"
#include "table/level/AmbienceRandom.h"

namespace Varnel::Games {

void BalconyAirplane::Start() {
    InvokeRepeating([this] { SetAnimation(); }, ambience::Between(*this, 1, 5),
                    ambience::Between(*this, 40, 50));
}

void BalconyAirplane::SetAnimation() {
    if (animator) animator->Play("Ariplane");
}

}  // namespace Varnel::Games
