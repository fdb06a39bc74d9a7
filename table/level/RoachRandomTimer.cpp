/*
 * Triggers one randomly picked roach, then sets a one-shot timer with a new delay of 15 to 40
 * seconds for the next.
 */
#include "table/level/RoachRandomTimer.h"

#include "platform/anim/Animator.h"
#include "table/level/AmbienceRandom.h"

namespace Varnel::Games {

float RoachRandomTimer::RandomCooldown() {
    return ambience::Between(*this, 15, 40);
}

void RoachRandomTimer::Start() {
    Invoke([this] { StartAnimation(); }, RandomCooldown());
}

void RoachRandomTimer::StartAnimation() {
    if (!_roachAnim.empty()) {
        index = static_cast<int>(ambience::Pick(*this, _roachAnim.size()));
        if (_roachAnim[index]) _roachAnim[index]->SetTrigger("On");
    }
    // Set again even when the list is empty or the picked entry is, so the chain of timers goes
    // on.
    Invoke([this] { StartAnimation(); }, RandomCooldown());
}

}  // namespace Varnel::Games
