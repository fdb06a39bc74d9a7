/*
 * Exercises the sliders and switches against a hub with real settings and sound components.
 * ControlsWorld creates the images, gives them distinct on and off colours and connects them to
 * the controls. The tests then change a volume or press a switch and compare the stored
 * preference, the image colours and the blips heard. Heard stops the effects source after
 * counting, so each call reports only what played since the last one.
 */
#include "framework/settings/SettingsControls.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/hub/VNTools.h"
#include "framework/settings/VNGameController.h"
#include "framework/sound/VNSound.h"
#include "platform/audio/AudioSystem.h"
#include "platform/engine/testing/TestWorld.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace {

using platform::audio::AudioClip;
using platform::audio::AudioSystem;
using platform::engine::Color;
using platform::engine::Vector2;
using V = SettingsControls::Volume;

// Neither colour is the default white, so an image that was never drawn cannot pass for a muted or
// audible one.
constexpr Color kMuted(0.5f, 0.5f, 0.5f, 1), kAudible(0, 1, 0, 1);

// The hub's settings and sound, with the two blips as clips long enough to count what played.
struct ControlsWorld {
    // The world is declared before the scope, so it already exists here. The clips have
    // initialisers of their own and are ready before the body hands them to the sound service.
    ControlsWorld() : scope(world) {
        auto* hub = world.CreateGameObject("VNTools");
        hub->AddComponent<VNTools>();
        settings = hub->AddComponent<VNGameController>();
        sound = hub->AddComponent<VNSound>();
        sound->SetClips(Sound::Options_blip_positive, {positive});
        sound->SetClips(Sound::Options_blip_negative, {negative});
        // Takes the addresses of the pointers, so the loop fills in the members themselves.
        for (auto** image : {&music, &effects, &voices, &background, &knob}) {
            auto* object = world.CreateGameObject("Image");
            object->AddComponent<platform::ui::RectTransform>();
            *image = object->AddComponent<platform::ui::Image>();
        }
        controls.imgMusic = music;
        controls.imgSound = effects;
        controls.imgVoice = voices;
        controls.musicIcon.colors = {kMuted, kAudible};
        controls.soundIcon.colors = {kMuted, kAudible};
        controls.toggleBg.colors = {kMuted, kAudible};
        controls.toggleCircle.colors = {kMuted, kAudible};
        toggle = {background, knob};
    }
    // "+" and "-" for each blip heard since the last call.
    std::string Heard() {
        auto& audio = AudioSystem::Of(world);
        // One character per playing clip. Rises are written before falls whatever order they were
        // heard in, so the result shows how many of each played, not their sequence.
        std::string out(static_cast<size_t>(audio.playingCount(*positive)), '+');
        out.append(static_cast<size_t>(audio.playingCount(*negative)), '-');
        // The effects source plays a few clips at a time: start each count afresh.
        sound->soundEffectSource->Stop();
        return out;
    }

    platform::engine::testing::TestWorld world;
    platform::engine::World::Scope scope;
    VNGameController* settings = nullptr;
    VNSound* sound = nullptr;
    VNSound::Clip positive = AudioClip::Silence("positive", 60),
                  negative = AudioClip::Silence("negative", 60);
    platform::ui::Image *music = nullptr, *effects = nullptr, *voices = nullptr, *background = nullptr,
                        *knob = nullptr;
    SettingsControls controls;
    SettingsToggle toggle;
};

TEST(SettingsControls, EachSliderStoresItsVolumeAndBlipsAfterItsFirstChange) {
    struct Case {
        V which;
        const char* key;
        // A pointer to a member, because the world whose icon it selects is only created later,
        // once for each case.
        platform::ui::Image* ControlsWorld::*icon;
    };
    const Case cases[] = {{V::Music, VNGameController::kMusicVolume, &ControlsWorld::music},
                          {V::Effects, VNGameController::kSoundVolume, &ControlsWorld::effects},
                          {V::Voices, VNGameController::kVoiceVolume, &ControlsWorld::voices}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        // A new world for each slider, so its preferences are empty and its first change is still
        // to come.
        ControlsWorld w;
        EXPECT_FLOAT_EQ(SettingsControls::Stored(c.which), 0.5f) << "the default";
        // The first change is the panel loading the stored value: silent.
        w.controls.Change(c.which, 0.5f);
        EXPECT_EQ(w.Heard(), "");
        EXPECT_FALSE(w.controls.FirstTime(c.which));
        EXPECT_EQ((w.*c.icon)->color, kAudible);
        // A fall from 0.5 to 0: it blips down, and the icon turns muted because only a volume
        // above 0 counts as audible.
        w.controls.Change(c.which, 0.0f);
        EXPECT_EQ(w.Heard(), "-");
        // Read straight from the preferences by key, which shows that each slider writes to its
        // own entry.
        EXPECT_FLOAT_EQ(w.world.prefs().GetFloat(c.key), 0.0f);
        EXPECT_EQ((w.*c.icon)->color, kMuted) << "muted at 0";
        // From 0 up to 0.3, a rise that also makes the icon audible again.
        w.controls.Change(c.which, 0.3f);
        EXPECT_EQ(w.Heard(), "+");
        EXPECT_EQ((w.*c.icon)->color, kAudible);
        // The same value again counts as a decrease.
        w.controls.Change(c.which, 0.3f);
        EXPECT_EQ(w.Heard(), "-");
        EXPECT_FLOAT_EQ(w.world.prefs().GetFloat(c.key), 0.3f);
    }
}

TEST(SettingsControls, OneSlidersFirstChangeDoesNotSilenceAnother) {
    ControlsWorld w;
    w.controls.Change(V::Music, 0.2f);
    EXPECT_TRUE(w.controls.FirstTime(V::Effects));
    // The music slider has already had its first change, yet this one is still silent: each slider
    // has its own flag. Only the later music change, from 0.2 to 0.8, is heard.
    w.controls.Change(V::Effects, 0.9f);
    EXPECT_EQ(w.Heard(), "");
    w.controls.Change(V::Music, 0.8f);
    EXPECT_EQ(w.Heard(), "+");
}

TEST(SettingsControls, PressingASwitchTwiceReturnsToItsFirstState) {
    ControlsWorld w;
    auto* rt = w.knob->gameObject().GetComponent<platform::ui::RectTransform>();
    // An offset that drawing has to clear; without it the check for a zero position would pass
    // even if nothing were reset.
    rt->setAnchoredPosition({30, 5});
    // Nothing is stored yet, so push reads as off and the knob is drawn with its pivot at x 1.
    w.controls.Draw(w.toggle, SettingsControls::Push());
    EXPECT_EQ(w.background->color, kMuted);
    EXPECT_EQ(rt->pivot(), (Vector2{1, 0.5f}));

    // Turns push on, and the return value, the store, the blip and both images must all agree on
    // it.
    EXPECT_TRUE(w.controls.Press(w.toggle, &SettingsControls::Push, &SettingsControls::SetPush));
    EXPECT_TRUE(w.settings->GetPush());
    EXPECT_EQ(w.Heard(), "+");
    EXPECT_EQ(w.background->color, kAudible);
    EXPECT_EQ(w.knob->color, kAudible);
    EXPECT_EQ(rt->pivot(), (Vector2{0, 0.5f}));
    EXPECT_EQ(rt->anchoredPosition(), (Vector2{0, 0}));

    // The second press starts from the stored on state, so it must undo everything the first one
    // did.
    EXPECT_FALSE(w.controls.Press(w.toggle, &SettingsControls::Push, &SettingsControls::SetPush));
    EXPECT_FALSE(w.settings->GetPush());
    EXPECT_EQ(w.Heard(), "-");
    EXPECT_EQ(w.background->color, kMuted);
    EXPECT_EQ(rt->pivot(), (Vector2{1, 0.5f}));

    // Vibration is its own switch.
    EXPECT_TRUE(w.controls.Press(w.toggle, &SettingsControls::Vibration, &SettingsControls::SetVibration));
    EXPECT_TRUE(w.settings->GetVibration());
    // Push was left off by its second press, so turning vibration on must not have touched it.
    EXPECT_FALSE(w.settings->GetPush());
}

}  // namespace
