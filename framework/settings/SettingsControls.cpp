/*
 * Carries out slider changes and switch presses for the settings panels: the value is stored, the
 * image is redrawn from what the store then reports, and a blip is played. The sound service and
 * the device settings are looked up through VNTools on each call, and either may be absent.
 * Volumes go through the sound service first and fall back to the settings, while switches use the
 * settings alone. The only state changed in the object itself is the first-change flag of each
 * slider.
 */
#include "framework/settings/SettingsControls.h"

#include "framework/hub/VNTools.h"
#include "framework/settings/VNGameController.h"
#include "framework/sound/VNSound.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

void TwoLooks::Apply(platform::ui::Image& image, bool on) const {
    const int i = on ? 1 : 0;
    if (sprites[i]) image.sprite = sprites[i];
    // The colour is set even when the look has no sprite, and an unset colour is white, so
    // applying a look replaces whatever tint the image had.
    image.color = colors[i];
}

float SettingsControls::Stored(Volume which) {
    // Reading can also write: the getters of VNGameController store the default when the
    // preference is missing.
    if (auto* settings = VNTools::GameController()) {
        switch (which) {
            case Volume::Music:
                return settings->GetMusic();
            case Volume::Effects:
                return settings->GetSound();
            case Volume::Voices:
                return settings->GetVoice();
        }
    }
    return VNGameController::kDefaultVolume;
}

float SettingsControls::Current(Volume which) {
    if (auto* sound = VNTools::Sound()) {
        switch (which) {
            case Volume::Music:
                return sound->GetMusic();
            case Volume::Effects:
                return sound->GetSound();
            case Volume::Voices:
                return sound->GetVoice();
        }
    }
    return Stored(which);
}

namespace {

// The sound service sets its source and stores the value; without it only the setting is stored.
void Store(SettingsControls::Volume which, float value) {
    using V = SettingsControls::Volume;
    // Each case returns, so a value taken by the sound service is not handed to the settings a
    // second time.
    if (auto* sound = VNTools::Sound()) {
        switch (which) {
            case V::Music:
                sound->SetMusicVolume(value);
                return;
            case V::Effects:
                sound->SetEffectVolume(value);
                return;
            case V::Voices:
                sound->SetVoiceVolume(value);
                return;
        }
    }
    if (auto* settings = VNTools::GameController()) {
        switch (which) {
            case V::Music:
                settings->SetMusic(value);
                return;
            case V::Effects:
                settings->SetSound(value);
                return;
            case V::Voices:
                settings->SetVoice(value);
                return;
        }
    }
}

}  // namespace

void SettingsControls::Change(Volume which, float value) {
    // Must be read before the new value is stored, or the blip would compare the value with
    // itself. Going from 0.2 to 0.8 is a rise; from 0.8 to 0.2 a fall.
    const float old = Current(which);
    Store(which, value);
    // Read back after storing, so the icon follows the volume in effect, not the one asked for.
    // With neither service this is the default 0.5, and the icon shows audible.
    const bool audible = Current(which) > 0;
    const auto& icon = which == Volume::Music ? imgMusic : which == Volume::Effects ? imgSound : imgVoice;
    if (auto* image = icon.Get()) (which == Volume::Music ? musicIcon : soundIcon).Apply(*image, audible);
    // A reference, so that clearing it below changes the stored flag. The array is indexed by the
    // enum's order, so another Volume needs another entry.
    auto& first = firstTime_[Index(which)];
    // The first change is the panel loading the stored value: no sound for it.
    if (!first) Blip(old < value);
    first = false;
}

void SettingsControls::Draw(const SettingsToggle& toggle, bool on) const {
    if (auto* bg = toggle.background.Get()) toggleBg.Apply(*bg, on);
    if (auto* knob = toggle.knob.Get()) {
        toggleCircle.Apply(*knob, on);
        if (auto* rt = knob->gameObject().GetComponent<platform::ui::RectTransform>()) {
            // With its position at zero, the knob's pivot sits on its anchor, so pivot x 0 and x 1
            // place it on opposite sides. Any offset left from before would shift both places,
            // hence the reset.
            rt->setPivot(on ? platform::engine::Vector2{0, 0.5f} : platform::engine::Vector2{1, 0.5f});
            rt->setAnchoredPosition({0, 0});
        }
    }
}

// Both functions must work on the same switch, since the state is read, flipped, stored and read
// again through them.
bool SettingsControls::Press(const SettingsToggle& toggle, bool (*get)(), void (*set)(bool)) const {
    const bool was = get();
    set(!was);
    // If the store could not take the value, as without device settings, this is still false and
    // the toggle stays drawn off.
    const bool now = get();
    Draw(toggle, now);
    Blip(!was);
    return now;
}

// Static, like its setter, so that both can be passed to Press as plain function pointers.
bool SettingsControls::Push() {
    auto* settings = VNTools::GameController();
    return settings && settings->GetPush();
}

void SettingsControls::SetPush(bool on) {
    if (auto* settings = VNTools::GameController()) settings->SetPush(on);
}

bool SettingsControls::Vibration() {
    auto* settings = VNTools::GameController();
    return settings && settings->GetVibration();
}

void SettingsControls::SetVibration(bool on) {
    if (auto* settings = VNTools::GameController()) settings->SetVibration(on);
}

void SettingsControls::Blip(bool rose) {
    if (auto* sound = VNTools::Sound())
        sound->Play(rose ? Sound::Options_blip_positive : Sound::Options_blip_negative);
}
