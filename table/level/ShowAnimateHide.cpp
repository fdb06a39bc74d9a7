/*
 * Draws a first delay and a period once, then on each tick picks a group and starts a routine that
 * shows, animates and hides it.
 */
#include "table/level/ShowAnimateHide.h"

#include "platform/anim/Animator.h"
#include "table/level/AmbienceRandom.h"

namespace Varnel::Games {

void ShowAnimateHide::Start() {
    // Separate statements fix the order of the two draws, which function arguments would leave
    // open.
    float first = ambience::Between(*this, firstFrom_, firstTo_);
    float every = ambience::Between(*this, everyFrom_, everyTo_);
    InvokeRepeating([this] { Animate(); }, first, every);
}

void ShowAnimateHide::Animate() {
    if (objects.size() < 2) return;
    // Both ends can be drawn: four objects give group 1 to 3, so index 0 to 2 in Run.
    lastDrawn_ = ambience::WholeNumber(*this, 1, static_cast<int>(objects.size()) - 1);
    StartRoutine(Run(lastDrawn_));
}

platform::engine::Routine ShowAnimateHide::Run(int group) {
    auto shown = objects[static_cast<std::size_t>(group - 1)];
    if (shown) shown->SetActive(true);
    co_await platform::engine::WaitForSeconds{0.5f};
    if (animator) animator->Play(prefix_ + std::to_string(group) + "_MOVING");
    Started(group);
    // The state is entered at the next animator step.
    co_await platform::engine::NextFrame{};
    float length = animator ? animator->GetCurrentAnimatorStateInfo(0).length : 0;
    co_await platform::engine::WaitForSeconds{length};
    // Tested again, since time has passed since the group was shown.
    if (shown) shown->SetActive(false);
}

}  // namespace Varnel::Games
