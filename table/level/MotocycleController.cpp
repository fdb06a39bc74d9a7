/*
 * Plays a randomly chosen vehicle state at a random speed, again and again, in a routine that runs
 * without end from Start.
 */
#include "table/level/MotocycleController.h"

#include "platform/anim/Animator.h"
#include "table/level/AmbienceRandom.h"

namespace Varnel::Games {

std::string MotocycleController::StateFor(int draw) {
    if (draw == 2) return "MotocycleHard";
    if (draw == 1) return "Motocycle";
    return "Car2";
}

void MotocycleController::Start() {
    StartRoutine(StarAnim());
}

platform::engine::Routine MotocycleController::StarAnim() {
    for (;;) {
        int draw = ambience::WholeNumber(*this, 0, kChoices - 1);
        if (anim) {
            anim->setSpeed(ambience::Between(*this, 0.5f, 1.0f));
            anim->Play(StateFor(draw));
        }
        // Outside the check on `anim`, so the endless loop still gives up control each round when
        // there is no animator.
        co_await platform::engine::WaitForSeconds{ambience::Between(*this, 15, 30)};
    }
}

}  // namespace Varnel::Games
