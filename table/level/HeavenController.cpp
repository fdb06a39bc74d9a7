/*
 * Starts the four backdrop animators in their own named states; a layer without an animator is
 * skipped.
 */
#include "table/level/HeavenController.h"

#include "platform/anim/Animator.h"

namespace Varnel::Games {

void HeavenController::Start() {
    if (animFront1) animFront1->Play("HeavenFront1");
    if (animFront2) animFront2->Play("HeavenFront2");
    if (animFront3) animFront3->Play("HeavenFront3");
    if (animBack) animBack->Play("HeavenBack");
}

}  // namespace Varnel::Games
