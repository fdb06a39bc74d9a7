/*
 * Flips a side panel between active and inactive on each click of its button and plays the sound
 * that fits the new state.
 */
#include "menus/extras/MoreButton.h"

#include "framework/hub/VNTools.h"
#include "framework/sound/VNSound.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Button.h"

void MoreButton::Start() {
    // The handler keeps a Ref and not a bare this, so a click that arrives after the component is
    // gone does nothing.
    platform::engine::Ref<MoreButton> self(this);
    if (auto* button = _OpenButton.Get())
        click_ = button->onClick.Add([self] {
            if (auto* more = self.Get()) more->OpenButton();
        });
}

void MoreButton::OnDestroy() {
    if (auto* button = _OpenButton.Get()) button->onClick.Remove(click_);
}

void MoreButton::OpenButton() {
    auto* panel = _panel.Get();
    if (!panel) return;
    panel->SetActive(!panel->activeSelf());
    if (auto* sound = VNTools::Sound())
        sound->Play(panel->activeSelf() ? Sound::Button_click_out : Sound::Button_click_in);
}
