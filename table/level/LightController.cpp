/*
 * Sets a lamp glowing at a drawn speed and, on draws 0 to 2 out of 0 to 4, starts an endless loop
 * that puts it out briefly.
 */
#include "table/level/LightController.h"

#include "platform/anim/Animator.h"
#include "platform/render/SpriteRenderer.h"
#include "table/level/AmbienceRandom.h"

namespace Varnel::Games {

void LightController::Start() {
    if (animLight) {
        // The state to play is looked up by the lamp object's name, so the two names must match.
        if (lightName) animLight->Play(lightName->gameObject().name());
        animLight->setSpeed(ambience::Between(*this, 0.1f, 0.5f));
    }
    if (ambience::WholeNumber(*this, 0, 4) < 3) StartRoutine(LightFailure());
}

platform::engine::Routine LightController::LightFailure() {
    for (;;) {
        co_await platform::engine::WaitForSeconds{static_cast<float>(ambience::WholeNumber(*this, 10, 19))};
        if (lightName) lightName->gameObject().SetActive(false);
        co_await platform::engine::WaitForSeconds{static_cast<float>(ambience::WholeNumber(*this, 1, 2))};
        if (lightName) lightName->gameObject().SetActive(true);
    }
}

}  // namespace Varnel::Games
