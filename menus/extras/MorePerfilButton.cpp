/*
 * Opens and closes a drop-down through animator triggers, with the controller flag as a gate for
 * taps. An accepted tap flips the state, closes the gate and starts Controller, which opens it
 * again once the entered animation state has run its length. ForceHide bypasses the gate and
 * leaves it unchanged.
 */
#include "menus/extras/MorePerfilButton.h"

#include "framework/hub/VNTools.h"
#include "framework/sound/VNSound.h"
#include "platform/anim/Animator.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"

using namespace platform::engine;

void MorePerfilButton::Start() {
    controller = true;
    SetTouchable(perfilMoreActive);
    Ref<MorePerfilButton> self(this);
    if (auto* button = _PerfilMoreButton.Get())
        click_ = button->onClick.Add([self] {
            if (auto* more = self.Get()) more->PerfilMoreButton();
        });
}

void MorePerfilButton::OnDestroy() {
    if (auto* button = _PerfilMoreButton.Get()) button->onClick.Remove(click_);
}

void MorePerfilButton::PerfilMoreButton() {
    if (controller) {
        perfilMoreActive = !perfilMoreActive;
        if (auto* sound = VNTools::Sound())
            sound->Play(perfilMoreActive ? Sound::Button_click_in : Sound::Button_click_out);
        if (auto* anim = animPerfilMore.Get()) anim->SetTrigger(perfilMoreActive ? kShow : kHide);
        // Touch follows the new state at once and does not wait for the animation, so a list that
        // is folding away takes no more taps.
        SetTouchable(perfilMoreActive);
        controller = false;
    }
    StartRoutine(Controller());
}

void MorePerfilButton::ForceHide() {
    if (!perfilMoreActive) return;
    perfilMoreActive = false;
    if (auto* anim = animPerfilMore.Get()) anim->SetTrigger(kHide);
    SetTouchable(false);
}

Routine MorePerfilButton::Controller() {
    // The trigger takes effect at the animator's next update: the state to wait for is the one it
    // enters.
    co_await NextFrame{};
    auto* anim = animPerfilMore.Get();
    // Without an animator the length is 0 and the gate opens again almost at once.
    const float length = anim ? anim->GetCurrentAnimatorStateInfo().length : 0;
    co_await WaitForSeconds{length};
    controller = true;
}

void MorePerfilButton::SetTouchable(bool on) {
    if (auto* group = perfilMoreGroup.Get()) {
        group->interactable = on;
        group->blocksRaycasts = on;
    }
}
