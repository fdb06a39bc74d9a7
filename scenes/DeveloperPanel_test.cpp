/*
 * Drives the developer scene inside a whole app world: tests tap buttons by their layout names,
 * advance the world by frames or seconds, then read the hub's services to see what changed. The
 * fixture walks from the login scene to the developer scene before each of its tests. Two sound
 * tests build their own worlds instead, because one must listen before the first scene load and
 * the other runs two worlds in turn over one data directory.
 */
#include "scenes/DeveloperPanel.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "framework/panels/MessageView.h"
#include "framework/panels/VNBackButton.h"
#include "framework/panels/VNMessages.h"
#include "framework/popup/VNPopup.h"
#include "framework/sound/testing/SoundProbe.h"
#include "platform/ui/Slider.h"
#include "scenes/DeveloperStackPanel.h"
#include "scenes/ShellTexts.h"
#include "scenes/testing/AppTestWorld.h"

namespace {
using framework::testing::SoundProbe;
using scenes::testing::AppTestWorld;

// The probe hangs on the hub's object, so a world must already exist when this is called.
SoundProbe Listen(std::vector<Sound> sounds) {
    return SoundProbe(VNTools::Instance()->gameObject(), sounds);
}

class DeveloperPanelTest : public ::testing::Test {
  protected:
    // gtest's ASSERT macros return from the function and cannot be used in a constructor, so a
    // scene that was not reached is reported here but the test body still runs, possibly with a
    // null panel.
    DeveloperPanelTest() {
        EXPECT_TRUE(world.ReachScene(TrucoScene::LOGIN));
        EXPECT_TRUE(world.OpenDeveloperScene());  // past the back key's first 0.4 s there too
        panel = world.FindObjectOfType<DeveloperPanel>();
    }
    int Open() { return VNTools::BackButton()->TotalOpened(); }
    AppTestWorld world;
    DeveloperPanel* panel = nullptr;
};

TEST_F(DeveloperPanelTest, EveryButtonOfTheLayoutHasItsHandler) {
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->unboundActions().empty());
}

TEST_F(DeveloperPanelTest, StackedPanelsCloseByTheBackKeyTopFirstOrAllAtOnce) {
    world.TapOn("Panels");
    EXPECT_EQ(Open(), 3);
    world.Back();
    // Panels are stacked in index order, so the back key takes index 2 first and leaves 0 and 1
    // open.
    EXPECT_EQ(Open(), 2);
    EXPECT_FALSE(panel->panels[2]->shown());
    EXPECT_TRUE(panel->panels[1]->shown());
    // The button sits on the second panel but takes the first with it: the count goes from 2 to 0.
    world.TapOn("Panel2CloseAll");
    world.RunFor(0.3f);
    EXPECT_EQ(Open(), 0);

    // Opened again, each close button still closes its panel once.
    world.TapOn("Panels");
    EXPECT_EQ(Open(), 3);
    // One tap must lower the count by exactly one, from 3 to 2; a handler left over from the first
    // round could act a second time here.
    world.TapOn("Panel3Close");
    EXPECT_EQ(Open(), 2);
    EXPECT_TRUE(panel->panels[1]->shown());
}

TEST_F(DeveloperPanelTest, AMessageOrAFadeKeepsTapsFromTheShellBelow) {
    world.TapOn("Message");
    auto* message = VNTools::Messages()->panel.Get();
    EXPECT_TRUE(message->active);
    world.TapOn("Fade");  // under the message's shade
    EXPECT_EQ(panel->fade, LoadingType::fadeLoading);
    world.Back();
    EXPECT_FALSE(message->active);
    // The same tap now flips the fade, which shows that the earlier one failed because of the
    // shade and not because the button is dead.
    world.TapOn("Fade");
    EXPECT_EQ(panel->fade, LoadingType::trucoLoading);

    // The fade was just switched to trucoLoading, so this load runs under the themed fade.
    world.TapOn("GoMenu");
    world.RunFrames(2);
    world.TapOn("GoMaster");  // the themed fade is over the screen
    ASSERT_TRUE(world.ReachScene(TrucoScene::MENU));
    // The extra second gives a second load time to show itself, had the tap on GoMaster got
    // through.
    world.RunFor(1);
    EXPECT_EQ(world.activeScene(), static_cast<int>(TrucoScene::MENU));
}

TEST_F(DeveloperPanelTest, TheWaitingMessageTurnsIntoAnAnswer) {
    world.TapOn("Waiting");
    auto* message = VNTools::Messages()->panel.Get();
    EXPECT_TRUE(message->loadingAnim->activeSelf());
    // By now the wait must have been answered. The spinner is gone while the same panel stays
    // active, and the count of 1 shows that no second panel was opened for the answer.
    world.RunFor(3.1f);
    EXPECT_FALSE(message->loadingAnim->activeSelf());
    EXPECT_TRUE(message->active);
    EXPECT_EQ(Open(), 1);
}

TEST_F(DeveloperPanelTest, PanelsClickAsTheyOpenAndClose) {
    auto sounds = Listen({Sound::Button_click_in, Sound::Button_click_out});
    world.TapOn("Panels");
    // One click for each of the three panels that a single tap opens.
    EXPECT_EQ(sounds.Played(Sound::Button_click_in), 3);
    EXPECT_EQ(sounds.Played(Sound::Button_click_out), 0);
    world.Back();
    EXPECT_EQ(sounds.Played(Sound::Button_click_out), 1);
}

// Not on the fixture, whose constructor has already passed the first load by the time a test body
// runs.
TEST(DeveloperPanelSound, TheFirstLoadPlaysTheJingleAndEveryLoadStopsTheMusic) {
    AppTestWorld world;
    auto sounds = Listen({Sound::Audiobrand_feltro});
    // Music has to be playing before each load, or finding it silent afterwards would prove
    // nothing.
    sounds.StartMusic();
    ASSERT_TRUE(world.ReachScene(TrucoScene::LOGIN));
    EXPECT_EQ(sounds.Played(Sound::Audiobrand_feltro), 1);
    EXPECT_FALSE(sounds.MusicPlaying());

    ASSERT_TRUE(world.OpenDeveloperScene());
    sounds.StartMusic();
    world.TapOn("GoMenu");
    ASSERT_TRUE(world.ReachScene(TrucoScene::MENU));
    EXPECT_FALSE(sounds.MusicPlaying());
    EXPECT_EQ(sounds.Played(Sound::Audiobrand_feltro), 1) << "only the splash plays it";
}

TEST(DeveloperPanelSound, VolumesSetOnThePanelAreKeptAcrossARestart) {
    // Both worlds share this directory, and the inner scopes destroy the first world before the
    // second starts, as a restart would.
    auto dir = AppTestWorld::MakeTempDir();
    const char* sliders[] = {"MusicVolume", "EffectsVolume", "VoiceVolume"};
    // The zero matters: a stored 0 must come back as 0 and not be taken for a setting that is
    // missing.
    const float set[] = {0.2f, 0.9f, 0};
    {
        AppTestWorld world(AppTestWorld::Settings{.dataDir = dir});
        ASSERT_TRUE(world.ReachScene(TrucoScene::LOGIN));
        world.RunFor(3);  // the story's music has faded in
        ASSERT_TRUE(world.OpenDeveloperScene());
        for (int i = 0; i < 3; ++i) {
            auto* slider = world.FindAny(sliders[i])->GetComponent<platform::ui::Slider>();
            // Nothing is stored in the new directory yet, so each slider starts at the default.
            EXPECT_FLOAT_EQ(slider->value(), VNGameController::kDefaultVolume) << sliders[i];
            slider->setValue(set[i]);
        }
        auto* sound = VNTools::Sound();
        EXPECT_FLOAT_EQ(sound->GetMusic(), 0.2f) << "the sources follow at once";
        EXPECT_FLOAT_EQ(sound->GetSound(), 0.9f);
        EXPECT_FLOAT_EQ(sound->GetVoice(), 0);
    }
    {
        AppTestWorld world(AppTestWorld::Settings{.dataDir = dir});
        ASSERT_TRUE(world.ReachScene(TrucoScene::LOGIN));
        world.RunFor(3);
        ASSERT_TRUE(world.OpenDeveloperScene());
        for (int i = 0; i < 3; ++i)
            EXPECT_FLOAT_EQ(world.FindAny(sliders[i])->GetComponent<platform::ui::Slider>()->value(), set[i])
                << sliders[i];
        EXPECT_FLOAT_EQ(VNTools::Sound()->GetMusic(), 0.2f);
        EXPECT_FLOAT_EQ(VNTools::Sound()->GetSound(), 0.9f);
    }
    std::filesystem::remove_all(dir);
}

// The track index starts at 0 in each new world and wraps after three, so four taps give Menu,
// Lobby_waiting_normal, Game_01 and Menu again.
TEST_F(DeveloperPanelTest, NextMusicCrossFadesThroughTheTracks) {
    auto* sound = VNTools::Sound();
    // The tracks share this one source: a cross-fade lowers its volume, swaps the clip and raises
    // it again, which is why clip and volume are checked together.
    auto& music = *sound->musicSource;
    world.TapOn("NextMusic");
    ASSERT_TRUE(world.RunUntil([&] { return music.isPlaying(); }, 1));
    EXPECT_EQ(music.clip, sound->MusicClip(Music::Menu));
    EXPECT_LT(music.volume(), 0.1f) << "it comes up from silence";
    ASSERT_TRUE(world.RunUntil([&] { return !sound->fading(); }, 2));
    EXPECT_FLOAT_EQ(music.volume(), VNGameController::kDefaultVolume);

    world.TapOn("NextMusic");
    world.RunFor(0.2f);
    EXPECT_EQ(music.clip, sound->MusicClip(Music::Menu)) << "the old track fades down first";
    EXPECT_LT(music.volume(), VNGameController::kDefaultVolume);
    ASSERT_TRUE(
        world.RunUntil([&] { return music.clip == sound->MusicClip(Music::Lobby_waiting_normal); }, 1));
    ASSERT_TRUE(world.RunUntil([&] { return !sound->fading(); }, 2));
    EXPECT_FLOAT_EQ(music.volume(), VNGameController::kDefaultVolume);

    world.TapOn("NextMusic");
    ASSERT_TRUE(world.RunUntil([&] { return !sound->fading(); }, 2));
    EXPECT_EQ(music.clip, sound->MusicClip(Music::Game_01));
    world.TapOn("NextMusic");
    ASSERT_TRUE(world.RunUntil([&] { return !sound->fading(); }, 2));
    EXPECT_EQ(music.clip, sound->MusicClip(Music::Menu)) << "and round again";
}

TEST_F(DeveloperPanelTest, ThreeAchievementBannersShowInTurnEachWithItsSound) {
    auto sounds = Listen({Sound::Rewarded});
    auto* popup = VNTools::Popup();
    ASSERT_TRUE(popup->_popupCanvas && popup->_itemImage && popup->_AchievementNameText && popup->_AnimPanel);
    world.TapOn("Achievements");
    // Each round lasts 0.6 + 5.9 = 6.5 seconds: the first part reaches full opacity, the second
    // outlasts the banner so that the next one is up when the loop comes round.
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(popup->shown());
        EXPECT_EQ(popup->shown()->name, ShellTexts::kAchievementNames[i]);
        EXPECT_NE(popup->shown()->sprIcon, nullptr);
        world.RunFor(0.6f);
        EXPECT_EQ(popup->_popupCanvas->alpha, 1);
        EXPECT_EQ(popup->_itemImage->sprite, popup->shown()->sprIcon);
        EXPECT_EQ(popup->_AchievementNameText->text(), ShellTexts::kAchievementNames[i]);
        // The count grows by one per round, so the sound belongs to a banner's appearance and not
        // to its queuing.
        EXPECT_EQ(sounds.Played(Sound::Rewarded), i + 1);
        world.RunFor(5.9f);
    }
    EXPECT_FALSE(popup->shown());
    EXPECT_EQ(popup->_popupCanvas->alpha, 0);
}

}  // namespace
