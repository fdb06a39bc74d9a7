/*
 * Fires the animator's trigger at irregular times: each one-shot timer sets the next with a newly
 * drawn delay of 15 to 40 seconds, animator or not.
 */
#include "table/level/MotocycleRandomTimer.h"

#include "platform/anim/Animator.h"
#include "table/level/AmbienceRandom.h"

namespace Varnel::Games {

float MotocycleRandomTimer::RandomCooldown() {
    return ambience::Between(*this, 15, 40);
}

void MotocycleRandomTimer::Start() {
    Invoke([this] { StartAnimation(); }, RandomCooldown());
}

void MotocycleRandomTimer::StartAnimation() {
    if (_motocyclehAnim) _motocyclehAnim->SetTrigger("On");
    Invoke([this] { StartAnimation(); }, RandomCooldown());
}

}  // namespace Varnel::Games
