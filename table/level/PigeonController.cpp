/*
 * Gives each pigeon's animator its own speed from 0.2 to 0.5 at start, skipping empty entries.
 */
#include "table/level/PigeonController.h"

#include "platform/anim/Animator.h"
#include "table/level/AmbienceRandom.h"

namespace Varnel::Games {

void PigeonController::Start() {
    for (auto& pigeon : animPigeon)
        if (pigeon) pigeon->setSpeed(ambience::Between(*this, 0.2f, 0.5f));
}

}  // namespace Varnel::Games
