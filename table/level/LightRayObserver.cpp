/*
 * Turns the CallObserver event of the ray's animation into a DisableLights call; with no
 * controller set, the event has no effect.
 */
#include "table/level/LightRayObserver.h"

#include "platform/anim/AnimationEvents.h"
#include "table/level/LightRaysController.h"

namespace Varnel::Games {

void LightRayObserver::Awake() {
    platform::anim::AnimationEventReceivers::On(
        gameObject(), "CallObserver", [this](const std::string&) { CallObserver(); }, this);
}

void LightRayObserver::CallObserver() {
    if (LightRaysController) LightRaysController->DisableLights();
}

}  // namespace Varnel::Games
