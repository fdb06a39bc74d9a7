/*
 * Shows a randomly picked worm and plays the rising animation on a repeating timer. The
 * animation's DisableEarth event then returns the animator to idle and hides the worm that
 * auxIndex remembers from the last pick.
 */
#include "table/level/DesertWormController.h"

#include "platform/anim/AnimationEvents.h"
#include "platform/anim/Animator.h"
#include "table/level/AmbienceRandom.h"

namespace Varnel::Games {

void DesertWormController::Start() {
    // The receiver is registered on the animator's object, since that is where the event is
    // raised.
    if (anim)
        platform::anim::AnimationEventReceivers::On(
            anim->gameObject(), "DisableEarth", [this](const std::string&) { DisableEarth(); }, this);
    InvokeRepeating([this] { SetAnimation(); }, ambience::Between(*this, 1, 5),
                    ambience::Between(*this, 5, 20));
}

void DesertWormController::SetAnimation() {
    if (earthWorms.empty()) return;
    auxIndex = static_cast<int>(ambience::Pick(*this, earthWorms.size()));
    if (earthWorms[auxIndex]) earthWorms[auxIndex]->SetActive(true);
    if (anim) anim->Play("Desert_Worms_Moving");
}

void DesertWormController::DisableEarth() {
    if (anim) anim->Play("Iddle");
    // The cast also rejects a negative index: -1 becomes a huge unsigned value and fails the bound
    // check.
    if (static_cast<std::size_t>(auxIndex) < earthWorms.size() && earthWorms[auxIndex])
        earthWorms[auxIndex]->SetActive(false);
}

}  // namespace Varnel::Games
