/*
 * Runs an endless routine from Start that gives the ball a new drawn speed and plays its clip,
 * then waits 25 s. Rounds go on even while no animator is set.
 */
#include "table/level/BallControllerStadium.h"

#include "platform/anim/Animator.h"
#include "platform/engine/Log.h"
#include "table/level/AmbienceRandom.h"

namespace Varnel::Games {

void BallControllerStadium::Start() {
    StartRoutine(StartAnim());
}

platform::engine::Routine BallControllerStadium::StartAnim() {
    for (;;) {
        platform::engine::Log::Info("ENTROUAQUIDENOVO");
        if (animBall) {
            animBall->setSpeed(ambience::Between(*this, 0.7f, 0.9f));
            animBall->Play("Ball");
        }
        co_await platform::engine::WaitForSeconds{25};
    }
}

}  // namespace Varnel::Games
