/*
 * Starts every floodlight's sweep at a drawn speed, and gives each light that draws 0 to 2 out of
 * 0 to 4 a failure loop of its own.
 */
#include "table/level/LightControllerStadium.h"

#include "platform/anim/Animator.h"
#include "table/level/AmbienceRandom.h"

namespace Varnel::Games {

void LightControllerStadium::Start() {
    for (auto& light : animLight) {
        if (!light) continue;
        light->Play(id == 1 ? "LightLeft" : "LightRight");
        light->setSpeed(ambience::Between(*this, 0.1f, 0.3f));
        if (ambience::WholeNumber(*this, 0, 4) <= 2) StartRoutine(LightFailure(light));
    }
}

platform::engine::Routine LightControllerStadium::LightFailure(
    platform::engine::Ref<platform::anim::Animator> light) {
    for (;;) {
        if (!light) co_return;
        // The failure comes before the long wait, so a failing light goes out as soon as its loop
        // begins.
        light->gameObject().SetActive(false);
        co_await platform::engine::WaitForSeconds{ambience::Between(*this, 0.5f, 1.0f)};
        // Tested again after the wait, during which the light may have gone.
        if (!light) co_return;
        light->gameObject().SetActive(true);
        // A reactivated animator starts over from its default state.
        light->Play(id == 1 ? "LightLeft" : "LightRight");
        co_await platform::engine::WaitForSeconds{static_cast<float>(ambience::WholeNumber(*this, 10, 19))};
    }
}

}  // namespace Varnel::Games
