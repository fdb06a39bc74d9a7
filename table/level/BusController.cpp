/*
 * Runs an endless routine from Start: each round draws a vehicle and a speed, plays the vehicle's
 * state, then waits for a newly drawn time.
 */
#include "table/level/BusController.h"

#include "platform/anim/Animator.h"
#include "table/level/AmbienceRandom.h"

namespace Varnel::Games {

std::string BusController::StateFor(int draw) {
    return draw == 1 ? "Car" : "Bus";
}

void BusController::Start() {
    StartRoutine(StartAnim());
}

platform::engine::Routine BusController::StartAnim() {
    for (;;) {
        // Draws 0 or 1, both equally likely: 1 sends a car and 0 a bus.
        int draw = ambience::WholeNumber(*this, 0, kChoices - 1);
        if (animBus) {
            animBus->setSpeed(ambience::Between(*this, 0.5f, 1.0f));
            animBus->Play(StateFor(draw));
        }
        co_await platform::engine::WaitForSeconds{ambience::Between(*this, 15, 30)};
    }
}

}  // namespace Varnel::Games
