/*
 * Tests VNSound on a simulated hub: each test builds a SoundWorld, swaps in silent clips of its
 * own, drives the service and then reads the mixer to learn what is playing. Because each clip is
 * a distinct object, counting a clip shows which request reached the mixer, and the sources are
 * asked directly where the routing matters. Cross-fades advance only when the test runs frames, so
 * their timing can be checked in simulated seconds. The tests share no state except the data
 * directory that one test hands to two worlds in turn.
 */
#include "framework/sound/VNSound.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "framework/hub/VNTools.h"
#include "framework/settings/VNGameController.h"
#include "platform/audio/AudioSystem.h"
#include "platform/engine/Log.h"
#include "platform/engine/testing/TestWorld.h"

using platform::audio::AudioClip;
using platform::audio::AudioSource;
using platform::audio::AudioSystem;
using platform::engine::EnumName;
using platform::engine::EnumValues;
using platform::engine::World;
using platform::engine::testing::TestWorld;

namespace {

// Five seconds outlasts the longest simulated run after a clip starts (at most 3.7 s, in
// OneCrossFadeAtATime), so a clip that is no longer playing was stopped and did not simply run
// out.
VNSound::Clip Long(const std::string& name) {
    return AudioClip::Silence(name, 5);
}

// A hub with the settings and the sound service, on a clock that divides the fade steps exactly.
struct SoundWorld {
    // Pass the same dir to two worlds, one after the other, to test what is stored between runs;
    // pass a seed to make the random picks repeatable.
    explicit SoundWorld(std::filesystem::path dir = {}, std::uint64_t seed = 12345)
        : world(TestWorld::Settings{.frameDelta = 0.01f, .seed = seed, .dataDir = std::move(dir)}),
          scope(world) {
        // The settings component goes on before the sound service, which takes its volumes from
        // it.
        hub = world.CreateGameObject("VNTools");
        hub->AddComponent<VNTools>();
        settings = hub->AddComponent<VNGameController>();
        sound = hub->AddComponent<VNSound>();
    }
    // Counts the playing instances of this clip across the whole mixer, whichever source they are
    // on. Overlapping one-shots of one clip count separately.
    int Playing(const VNSound::Clip& clip) { return AudioSystem::Of(world).playingCount(*clip); }

    // Order matters: scope is built from world, so world must be declared first, and it is then
    // also destroyed last. The raw pointers below point into the world and are valid only while it
    // lives.
    TestWorld world;
    World::Scope scope;
    platform::engine::GameObject* hub;
    VNGameController* settings;
    VNSound* sound;
};

}  // namespace

// Runs on the real clips, not on replacements, so a new enum value without a clip fails here, with
// its name in the trace.
TEST(VNSound, EveryEffectAndTrackFindsItsGeneratedClips) {
    SoundWorld w;
    EXPECT_EQ(VNTools::Sound(), w.sound);
    for (auto value : EnumValues<Sound>()) {
        // None is the one value that is meant to have no clip.
        if (value == Sound::None) continue;
        SCOPED_TRACE(std::string(EnumName(value)));
        auto& clips = w.sound->Clips(value);
        // The effects that have several clips. An effect that gains or loses a set must be added
        // or removed here, since the size check below works in both directions.
        bool set = value == Sound::Mission_receive || value == Sound::User_receive ||
                   value == Sound::Truqueiro_receive || value == Sound::Game_cheer_bad_move ||
                   value == Sound::Game_cheer_good_move || value == Sound::Card_deal ||
                   value == Sound::Game_timer_ticks;
        ASSERT_FALSE(clips.empty());
        EXPECT_EQ(clips.size() > 1, set);
        for (auto& c : clips) EXPECT_NE(c, nullptr);
    }
    // Exactly two, because the ticks alternate on a single bool.
    EXPECT_EQ(w.sound->Clips(Sound::Game_timer_ticks).size(), 2u);
    for (auto track : EnumValues<Music>()) EXPECT_NE(w.sound->MusicClip(track), nullptr);
}

TEST(VNSound, VolumesComeFromTheSettingsAndAreStored) {
    auto dir = TestWorld::MakeTempDir();
    {
        // The first world is closed by its block before the second opens the same directory, so
        // the values checked there can only come from storage.
        SoundWorld w(dir);
        // An empty directory gives the defaults, one half for each volume.
        EXPECT_FLOAT_EQ(w.sound->GetMusic(), 0.5f);
        EXPECT_FLOAT_EQ(w.sound->GetSound(), 0.5f);
        EXPECT_FLOAT_EQ(w.sound->GetVoice(), 0.5f);
        w.sound->SetMusicVolume(0.2f);
        w.sound->SetEffectVolume(0.7f);
        w.sound->SetVoiceVolume(0);
        // The setter has to reach the settings component as well as the source.
        EXPECT_FLOAT_EQ(w.settings->GetMusic(), 0.2f);
        EXPECT_FLOAT_EQ(w.sound->GetSound(), 0.7f);
    }
    {
        SoundWorld w(dir);
        EXPECT_FLOAT_EQ(w.sound->GetMusic(), 0.2f);
        EXPECT_FLOAT_EQ(w.sound->GetSound(), 0.7f);
        // Zero is a stored value like the others and must not fall back to the 0.5 default.
        EXPECT_FLOAT_EQ(w.sound->GetVoice(), 0);
        // A stored value out of range plays clamped.
        w.settings->SetSound(4);
        // The setting was changed behind the service's back, so the volume is reloaded explicitly;
        // 4 comes out as 1.
        w.sound->LoadConfig();
        EXPECT_FLOAT_EQ(w.sound->GetSound(), 1);
    }
    std::filesystem::remove_all(dir);
}

TEST(VNSound, PlayOutsideTheEffectsIsSilent) {
    SoundWorld w;
    // Numbers that match no playable effect: zero, a gap, a negative and one far too large.
    for (int n : {0, 63, -1, 1000}) {
        w.sound->Play(static_cast<Sound>(n));
        w.sound->PlayRuduredSound(static_cast<Sound>(n));
    }
    // These two are real effects but lie outside the reaction range, so PlayRuduredSound must
    // refuse them.
    w.sound->PlayRuduredSound(Sound::Thunder);
    w.sound->PlayRuduredSound(Sound::Fire_extinguish);
    EXPECT_EQ(AudioSystem::Of(w.world).playingCount(), 0);
}

// Traces clocker: it starts false, the first play takes clip 2 and sets it, the second takes clip
// 1 and clears it, the third takes clip 2 and sets it again.
TEST(VNSound, TimerTicksAlternateStartingWithTheSecond) {
    SoundWorld w;
    auto first = Long("tick-1"), second = Long("tick-2");
    w.sound->SetClips(Sound::Game_timer_ticks, {first, second});
    w.sound->Play(Sound::Game_timer_ticks);
    EXPECT_EQ(w.Playing(second), 1);
    EXPECT_EQ(w.Playing(first), 0);
    w.sound->Play(Sound::Game_timer_ticks);
    EXPECT_EQ(w.Playing(first), 1);
    w.sound->Play(Sound::Game_timer_ticks);
    // Two instances, because Play starts a one-shot without stopping the earlier tick.
    EXPECT_EQ(w.Playing(second), 2);
    EXPECT_TRUE(w.sound->clocker);
}

// Same seed, same picks; every member of a set comes up.
TEST(VNSound, SetsPickFromTheSeededSource) {
    // Returns the index of the clip picked on each of 40 plays, in a fresh world so that the
    // random source starts from the seed.
    auto picks = [](std::uint64_t seed) {
        SoundWorld w({}, seed);
        std::vector<VNSound::Clip> set = {Long("a"), Long("b"), Long("c")};
        w.sound->SetClips(Sound::Card_deal, set);
        std::vector<int> out;
        for (int i = 0; i < 40; ++i) {
            w.sound->Play(Sound::Card_deal);
            for (int k = 0; k < 3; ++k)
                if (w.Playing(set[k])) out.push_back(k);
            // Stops the pick before the next play; otherwise earlier picks would still be counted
            // and one play would add several indices.
            w.sound->StopShot();
        }
        return out;
    };
    auto a = picks(7);
    // 40 entries for 40 plays: one clip of the set per play.
    ASSERT_EQ(a.size(), 40u);
    EXPECT_EQ(a, picks(7));
    // With three equally likely clips, 40 draws would miss one about three times in ten million,
    // and the fixed seed makes the outcome the same on each run.
    for (int k = 0; k < 3; ++k) EXPECT_NE(std::count(a.begin(), a.end(), k), 0) << k;
}

TEST(VNSound, EmptyOrMissingClipsPlayNothing) {
    SoundWorld w;
    platform::engine::LogCapture log;
    w.sound->SetClips(Sound::Card_deal, {});
    w.sound->SetClips(Sound::Button_ok, {});
    w.sound->Play(Sound::Card_deal);
    w.sound->Play(Sound::Card_deal);
    w.sound->Play(Sound::Button_ok);
    EXPECT_EQ(AudioSystem::Of(w.world).playingCount(), 0);
    // Three plays but two warnings: the repeated Card_deal is reported once, and Button_ok has a
    // warning of its own.
    EXPECT_EQ(log.Count(platform::engine::LogLevel::Warning), 2);
}

// This effect silences the track as a side effect of Play, while its own clip keeps sounding.
TEST(VNSound, UnlockTruqueiroStopsTheMusic) {
    SoundWorld w;
    auto unlock = Long("unlock");
    w.sound->SetClips(Sound::Unlock_truqueiro, {unlock});
    w.sound->musicSource->SetClipAndPlay(Long("menu"));
    w.sound->Play(Sound::Unlock_truqueiro);
    EXPECT_FALSE(w.sound->MusicIsPLay());
    EXPECT_EQ(w.Playing(unlock), 1);
}

// Which sources an operation stops: effects (E), voice (V), music (M).
TEST(VNSound, WhatEachOperationStops) {
    struct Case {
        const char* name;
        std::function<void(VNSound&, VNSound::Clip)> run;
        bool effects, voice, music;  // still playing afterwards
    };
    // The flags read effects, voice, music, and true means still playing. For example PlayOneShot
    // is false, true, true: it cuts the effects source only.
    const Case cases[] = {
        {"PlayOneShot", [](VNSound& s, VNSound::Clip c) { s.PlayOneShot(c); }, false, true, true},
        {"PlayVoiceShot", [](VNSound& s, VNSound::Clip c) { s.PlayVoiceShot(c); }, true, false, true},
        {"PlayVoice", [](VNSound& s, VNSound::Clip c) { s.PlayVoice(c); }, true, true, true},
        {"StopShot", [](VNSound& s, VNSound::Clip) { s.StopShot(); }, false, false, true},
        {"StopMusic", [](VNSound& s, VNSound::Clip) { s.StopMusic(); }, true, true, false},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        SoundWorld w;
        auto effect = Long("effect"), voice = Long("voice"), music = Long("music"), fresh = Long("new");
        // Each source gets its own clip, so a clip that vanished names the source that was
        // stopped.
        w.sound->soundEffectSource->PlayOneShot(effect);
        w.sound->voiceSource->PlayOneShot(voice);
        w.sound->musicSource->SetClipAndPlay(music);
        c.run(*w.sound, fresh);
        EXPECT_EQ(w.Playing(effect) == 1, c.effects);
        EXPECT_EQ(w.Playing(voice) == 1, c.voice);
        EXPECT_EQ(w.Playing(music) == 1, c.music);
        EXPECT_EQ(w.sound->MusicIsPLay(), c.music);
    }
}

TEST(VNSound, VoiceSamplesAndReactionsPlayOnTheVoiceSource) {
    SoundWorld w;
    auto positive = Long("positive"), negative = Long("negative"), angry = Long("angry");
    w.sound->SetClips(Sound::Options_blip_positive, {positive});
    w.sound->SetClips(Sound::Options_blip_negative, {negative});
    w.sound->SetClips(Sound::Rudured_angry, {angry});
    w.sound->PlayVoiceVolume(Sound::Options_blip_positive);
    // Button_ok stands for a value other than the positive blip; the negative sample is what plays
    // for it.
    w.sound->PlayVoiceVolume(Sound::Button_ok);
    w.sound->PlayRuduredSound(Sound::Rudured_angry);
    EXPECT_EQ(w.Playing(positive), 1);
    EXPECT_EQ(w.Playing(negative), 1);
    EXPECT_EQ(w.Playing(angry), 1);
    // With the effects source stopped, whatever still plays must be on the voice source.
    w.sound->soundEffectSource->Stop();
    EXPECT_TRUE(w.sound->voiceSource->isPlaying());
}

TEST(VNSound, PlayMusicFadesDownSwitchesAndFadesUp) {
    SoundWorld w;
    w.sound->SetMusicVolume(0.6f);
    auto menu = Long("menu"), game = Long("game");
    w.sound->SetMusicClip(Music::Menu, menu);
    w.sound->SetMusicClip(Music::Game_01, game);
    w.sound->musicSource->SetClipAndPlay(menu);

    w.sound->PlayMusic(Music::Game_01);
    std::vector<float> volumes;
    std::size_t switched = 0;  // frames before the new track plays
    // One sample per frame; switched ends up as the number of frames before the new track was
    // first heard, which splits the samples into the two halves of the fade.
    while (w.sound->fading()) {
        w.world.RunFrames(1);
        volumes.push_back(w.sound->GetMusic());
        if (!w.Playing(game)) switched = volumes.size();
    }
    // 20 steps of 0.02 s down, then 20 of 0.04 s up: 0.4 s and 1.2 s on this clock.
    EXPECT_NEAR(switched * 0.01f, 0.4f, 0.025f);
    // About 40 frames down and 80 up, 120 in all; the tolerance of five frames leaves room for
    // frames spent on starting and switching.
    EXPECT_NEAR(volumes.size() * 0.01f, 1.2f, 0.05f);
    ASSERT_GT(switched, 0u);
    // The last sample before the switch is silent, so the change of track is not heard as a cut.
    EXPECT_NEAR(volumes[switched - 1], 0, 1e-5);
    EXPECT_TRUE(std::is_sorted(volumes.begin(), volumes.begin() + switched, std::greater<>()));
    EXPECT_TRUE(std::is_sorted(volumes.begin() + switched, volumes.end()));
    EXPECT_FLOAT_EQ(volumes.back(), 0.6f);
    EXPECT_EQ(w.Playing(game), 1);
    EXPECT_EQ(w.Playing(menu), 0);
}

// Most tracks here go to the music source, track 2 goes to the effects source, and numbers without
// a track leave both silent. In each case the old track must be gone.
TEST(VNSound, StartMusicPerTrack) {
    struct Case {
        int track;
        bool onMusic, onEffects;
    };
    for (auto c : {Case{0, true, false}, Case{2, false, true}, Case{3, true, false}, Case{20, true, false},
                   Case{7, false, false}, Case{-1, false, false}}) {
        SCOPED_TRACE(c.track);
        SoundWorld w;
        auto clip = Long("track");
        // Even 7 and -1 get a clip, so their silence comes from the number and not from a missing
        // clip.
        w.sound->SetMusicClip(static_cast<Music>(c.track), clip);
        w.sound->musicSource->SetClipAndPlay(Long("old"));
        w.sound->PlayMusic(static_cast<Music>(c.track));
        // Longer than the full 1.2 s fade, so the switch is over.
        w.world.RunFor(1.5f);
        EXPECT_EQ(w.sound->MusicIsPLay(), c.onMusic);
        EXPECT_EQ(w.sound->soundEffectSource->isPlaying(), c.onEffects);
        EXPECT_EQ(w.Playing(clip) == 1, c.onMusic || c.onEffects);
    }
}

// A fade that starts at zero has no volume to step through, yet it must still reach the switch.
TEST(VNSound, AtVolumeZeroTheTrackStillSwitches) {
    SoundWorld w;
    w.sound->SetMusicVolume(0);
    auto win = Long("win");
    w.sound->SetMusicClip(Music::Win_game, win);
    w.sound->PlayMusic(Music::Win_game);
    w.world.RunFor(1.5f);
    EXPECT_EQ(w.Playing(win), 1);
    EXPECT_FLOAT_EQ(w.sound->GetMusic(), 0);
}

// A scene load stops the music while a change may be fading the old track down: the new track
// must not start after the stop.
TEST(VNSound, StoppingTheMusicEndsTheCrossFadeUnderWay) {
    // The switch comes at 0.4 s, so 0.1 s stops the fade before it and 0.6 s after it.
    for (float at : {0.1f, 0.6f}) {  // fading down; switched and fading up
        SCOPED_TRACE(at);
        SoundWorld w;
        auto menu = Long("menu"), game = Long("game");
        w.sound->SetMusicClip(Music::Menu, menu);
        w.sound->SetMusicClip(Music::Game_01, game);
        w.sound->musicSource->SetClipAndPlay(menu);
        w.sound->PlayMusic(Music::Game_01);
        w.world.RunFor(at);
        w.sound->StopMusic();
        EXPECT_FALSE(w.sound->fading());
        // Runs past the end of a whole fade, so a routine that survived the stop would have
        // started the track by now.
        w.world.RunFor(2);
        EXPECT_FALSE(w.sound->MusicIsPLay());
        EXPECT_EQ(w.Playing(game), 0);
    }
}

// A second change during a fade takes over from where the first one got, and still ends at the setting.
TEST(VNSound, OneCrossFadeAtATime) {
    SoundWorld w;
    w.sound->SetMusicVolume(0.8f);
    auto menu = Long("menu"), lobby = Long("lobby"), game = Long("game");
    w.sound->SetMusicClip(Music::Menu, menu);
    w.sound->SetMusicClip(Music::Lobby_waiting_normal, lobby);
    w.sound->SetMusicClip(Music::Game_01, game);
    w.sound->PlayMusic(Music::Menu);
    w.world.RunFor(0.6f);  // switched, part way up
    // About 0.2 s into the rise, well short of the 0.8 setting.
    float reached = w.sound->GetMusic();
    ASSERT_GT(reached, 0);
    ASSERT_LT(reached, 0.8f);
    w.sound->PlayMusic(Music::Lobby_waiting_normal);
    w.world.RunFor(0.1f);
    EXPECT_LT(w.sound->GetMusic(), reached);
    w.sound->PlayMusic(Music::Game_01);
    ASSERT_TRUE(w.world.RunUntil([&] { return !w.sound->fading(); }, 3));
    // The fade must aim for the set volume; aiming for the level at which it took over would leave
    // the music quieter after each interruption.
    EXPECT_FLOAT_EQ(w.sound->GetMusic(), 0.8f);
    EXPECT_EQ(w.Playing(game), 1);
    // The lobby track was replaced 0.1 s into its fade, before its switch, and must not start
    // later.
    EXPECT_EQ(w.Playing(lobby), 0);
}
