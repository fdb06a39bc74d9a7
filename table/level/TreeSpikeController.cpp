/*
 * Gives each tree its own sway speed and, where allowed, a random half turn.
 */
#include "table/level/TreeSpikeController.h"

#include "platform/anim/Animator.h"
#include "table/level/AmbienceRandom.h"

namespace Varnel::Games {

void TreeSpikeController::Start() {
    if (anim) anim->setSpeed(ambience::Between(*this, 0.7f, 1.0f));
    if (!canRotate) return;
    auto angles = transform().localEulerAngles();
    // Of the five values 0 to 4, the draws 0 and 1 turn the tree, so two in five.
    angles.y = ambience::WholeNumber(*this, 0, 4) < 2 ? 180.0f : 0.0f;
    transform().setLocalEulerAngles(angles);
}

}  // namespace Varnel::Games
