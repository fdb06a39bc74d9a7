/*
 * Sets up the crowd's animator once; without `animName` no state is asked for, but the speed is
 * still drawn.
 */
#include "table/level/OctagonoCrowdController.h"

#include "platform/anim/Animator.h"
#include "table/level/AmbienceRandom.h"

namespace Varnel::Games {

void OctagonoCrowdController::Start() {
    if (!animCrowd) return;
    if (animName) animCrowd->Play(animName->name());
    animCrowd->setSpeed(ambience::Between(*this, 0.1f, 0.5f));
}

}  // namespace Varnel::Games
