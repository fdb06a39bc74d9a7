/*
 * Starts each kite in the state named after its object, so renaming the object means renaming the
 * state too. Separate speed draws keep the kites from moving in step.
 */
#include "table/level/KiteController.h"

#include "platform/anim/Animator.h"
#include "table/level/AmbienceRandom.h"

namespace Varnel::Games {

void KiteController::Start() {
    for (auto& kite : animKite) {
        if (!kite) continue;
        kite->Play(kite->gameObject().name());
        kite->setSpeed(ambience::Between(*this, 0.1f, 0.2f));
    }
}

}  // namespace Varnel::Games
