/*
 * Drives the settings panel through its real button, sliders and toggle, and checks the stored
 * settings, the audio sources, the icon colours and the blips. SettingsTable sets up the world,
 * the services and the panel for each test, with or without the sound service. Blips turns the
 * clips playing on the effects source into a string of signs, so that a test can compare what was
 * heard since its last look.
 */
#include "table/leave/MatchSettingsView.h"

#include <gtest/gtest.h>

#include <functional>

#include "framework/hub/VNTools.h"
#include "framework/settings/VNGameController.h"
#include "framework/sound/VNSound.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/engine/Prefs.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/testing/UiTestWorld.h"

namespace Varnel::Games {
namespace {

// A panel with its services in a world of its own. `world` is declared before `scope` because the
// scope is built on it and must end first.
struct SettingsTable {
    explicit SettingsTable(bool withSound) : scope(world) {
        auto* hub = world.CreateGameObject("VNTools");
        hub->AddComponent<VNTools>();
        settings = hub->AddComponent<VNGameController>();
        // `sound` stays null without the service, so tests must not use it then.
        if (withSound) sound = hub->AddComponent<VNSound>();
        opener = MatchSettingsView::BuildSettingsButton(world.canvas->gameObject());
        view = MatchSettingsView::Build(world.canvas->gameObject(), opener);
        // One frame lets the panel's Start run, so the handlers are on before a test moves a
        // control.
        world.RunFrames(1);
    }
    platform::ui::testing::UiTestWorld world;
    platform::engine::World::Scope scope;
    VNGameController* settings = nullptr;
    VNSound* sound = nullptr;
    platform::ui::Button* opener = nullptr;
    MatchSettingsView* view = nullptr;
};

// The settings are changed after Start has loaded the sliders, so the values seen below can only
// come from the opening.
TEST(MatchSettingsView, OpeningShowsTheStoredSettings) {
    SettingsTable t(true);
    t.settings->SetSound(0.2f);
    t.settings->SetMusic(0.9f);
    t.settings->SetVoice(0.4f);
    t.settings->SetVibration(true);
    t.opener->Press();
    ASSERT_TRUE(t.view->shown());
    EXPECT_FLOAT_EQ(t.view->effectSlider->value(), 0.2f);
    EXPECT_FLOAT_EQ(t.view->musicSlider->value(), 0.9f);
    EXPECT_FLOAT_EQ(t.view->voiceSlider->value(), 0.4f);
    EXPECT_TRUE(t.view->vibrationToggle->isOn());
    // Showing them writes nothing back.
    EXPECT_FLOAT_EQ(t.settings->GetSound(), 0.2f);
}

// Each control writes its setting, with the sound service (which also sets its source) and without it.
TEST(MatchSettingsView, TheControlsWriteTheSettings) {
    // One row per slider: how to reach the control, its stored value and the source that should
    // follow it.
    struct Case {
        const char* what;
        std::function<platform::ui::Slider*(MatchSettingsView&)> slider;
        std::function<float(VNGameController&)> stored;
        std::function<platform::audio::AudioSource*(VNSound&)> source;
    };
    const Case cases[] = {
        {"effects", [](MatchSettingsView& v) { return v.effectSlider.Get(); },
         [](VNGameController& s) { return s.GetSound(); },
         [](VNSound& s) { return s.soundEffectSource.Get(); }},
        {"music", [](MatchSettingsView& v) { return v.musicSlider.Get(); },
         [](VNGameController& s) { return s.GetMusic(); }, [](VNSound& s) { return s.musicSource.Get(); }},
        {"voices", [](MatchSettingsView& v) { return v.voiceSlider.Get(); },
         [](VNGameController& s) { return s.GetVoice(); }, [](VNSound& s) { return s.voiceSource.Get(); }},
    };
    // Two set-ups by three sliders give six runs, each with a new table.
    for (bool withSound : {true, false})
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (withSound ? " with sound" : " without sound"));
            SettingsTable t(withSound);
            t.opener->Press();
            c.slider(*t.view)->setValue(0.75f);
            EXPECT_FLOAT_EQ(c.stored(*t.settings), 0.75f);
            if (withSound) {
                EXPECT_FLOAT_EQ(c.source(*t.sound)->volume(), 0.75f);
            }
            // A value past the end is kept within the slider's range.
            c.slider(*t.view)->setValue(3.0f);
            // 3.0 is past the slider's upper end, so 1.0 is what reaches the handler and the
            // store.
            EXPECT_FLOAT_EQ(c.stored(*t.settings), 1.0f);
        }
}

TEST(MatchSettingsView, TheSwitchWritesVibration) {
    SettingsTable t(false);
    t.opener->Press();
    // The handler flips what is stored and ignores the toggle's own value, so the checks below
    // hold only when vibration starts off.
    ASSERT_FALSE(t.view->vibrationToggle->isOn());
    t.view->vibrationToggle->setIsOn(true);
    EXPECT_TRUE(t.settings->GetVibration());
    t.view->vibrationToggle->setIsOn(false);
    EXPECT_FALSE(t.settings->GetVibration());
}

// "+" and "-" for the blips heard since the last call.
struct Blips {
    // Needs a table built with sound, as `t.sound` is used unchecked. `up` and `down` have their
    // initialisers below, so they are ready when this body runs.
    explicit Blips(SettingsTable& t) : t(t) {
        t.sound->SetClips(Sound::Options_blip_positive, {up});
        t.sound->SetClips(Sound::Options_blip_negative, {down});
    }
    std::string Heard() {
        auto& audio = platform::audio::AudioSystem::Of(t.world);
        // The string tells how many of each, not their order: a fall followed by two rises would
        // still read "++-".
        std::string out(static_cast<size_t>(audio.playingCount(*up)), '+');
        out.append(static_cast<size_t>(audio.playingCount(*down)), '-');
        // The effects source plays a few clips at a time: start each count afresh.
        t.sound->soundEffectSource->Stop();
        return out;
    }
    SettingsTable& t;
    VNSound::Clip up = platform::audio::AudioClip::Silence("up", 60),
                  down = platform::audio::AudioClip::Silence("down", 60);
};

TEST(MatchSettingsView, SlidersBlipAfterTheirFirstChangeAndShowTheirIcons) {
    SettingsTable t(true);
    Blips blips(t);
    // The panel's start loaded the stored volumes: those were the silent first changes. Each
    // opening applies them again through the handlers, each counting as a decrease.
    t.opener->Press();
    // One blip for each volume handler that CheckOpenPanel calls; the silent slider updates add
    // none.
    EXPECT_EQ(blips.Heard(), "---");
    t.view->musicSlider->setValue(0.0f);
    // The opening's blips were cleared by the Heard call above, so this one belongs to the music
    // slider alone.
    EXPECT_EQ(blips.Heard(), "-");
    EXPECT_EQ(t.view->controls.imgMusic->color, t.view->controls.musicIcon.colors[0]) << "muted";
    t.view->musicSlider->setValue(0.6f);
    EXPECT_EQ(blips.Heard(), "+");
    EXPECT_EQ(t.view->controls.imgMusic->color, t.view->controls.musicIcon.colors[1]);
    t.view->voiceSlider->setValue(0.0f);
    EXPECT_EQ(blips.Heard(), "-");
    EXPECT_EQ(t.view->controls.imgVoice->color, t.view->controls.soundIcon.colors[0]);
    t.view->vibrationToggle->setIsOn(true);
    EXPECT_EQ(blips.Heard(), "+") << "the switch came on";
    EXPECT_TRUE(t.settings->GetVibration());
    t.view->vibrationToggle->setIsOn(false);
    EXPECT_EQ(blips.Heard(), "-");
}

}  // namespace
}  // namespace Varnel::Games
