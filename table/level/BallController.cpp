/*
 * Plays the ball's state on a tap, if an animator is set.
 */
#include "table/level/BallController.h"

#include "platform/anim/Animator.h"

namespace Varnel::Games {

void BallController::OnTapped() {
    if (animBall) animBall->Play("Ball");
}

}  // namespace Varnel::Games
