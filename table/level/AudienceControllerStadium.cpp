/*
 * At start, plays the same state on every animator that is set, giving each its own drawn speed so
 * that the stands do not move in step.
 */
#include "table/level/AudienceControllerStadium.h"

#include "platform/anim/Animator.h"
#include "table/level/AmbienceRandom.h"

namespace Varnel::Games {

void AudienceControllerStadium::Start() {
    for (auto& audience : animAudience) {
        if (!audience) continue;
        audience->Play("Audience");
        audience->setSpeed(ambience::Between(*this, 0.1f, 0.5f));
    }
}

}  // namespace Varnel::Games
