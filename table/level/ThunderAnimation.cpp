/*
 * Listens from Awake for the FinishAnimation event on its own object, then ends the linked
 * thunder's fade, if one is set, and switches the object off.
 */
#include "table/level/ThunderAnimation.h"

#include "platform/anim/AnimationEvents.h"
#include "table/level/DarkflorestThunder.h"

namespace Varnel::Games {

void ThunderAnimation::Awake() {
    platform::anim::AnimationEventReceivers::On(
        gameObject(), "FinishAnimation", [this](const std::string&) { FinishAnimation(); }, this);
}

void ThunderAnimation::FinishAnimation() {
    if (darkflorestThunder) darkflorestThunder->DisableFade();
    gameObject().SetActive(false);
}

}  // namespace Varnel::Games
