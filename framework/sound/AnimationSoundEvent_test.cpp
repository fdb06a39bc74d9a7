/*
 * Sends named events to a figure the way an animation clip would and counts what the audio system
 * then plays. Each case gets its own world, with a hub carrying the sound service and one clip for
 * the expected effect, so no sound from an earlier case is counted.
 */
#include "framework/sound/AnimationSoundEvent.h"

#include <gtest/gtest.h>

#include "framework/hub/VNTools.h"
#include "framework/settings/VNGameController.h"
#include "framework/sound/VNSound.h"
#include "platform/anim/AnimationEvents.h"
#include "platform/audio/AudioSystem.h"
#include "platform/engine/testing/TestWorld.h"

using platform::audio::AudioClip;
using platform::audio::AudioSystem;
using platform::engine::World;
using platform::engine::testing::TestWorld;

TEST(AnimationSoundEvent, EventNamesPlayTheirEffects) {
    struct Case {
        const char* name;
        Sound sound;  // None: nothing plays
    };
    const Case cases[] = {{"JingleVarnel", Sound::Audiobrand_varnel},
                          {"CardWoosh", Sound::Card_deal},
                          {"CardShuffle", Sound::Card_shuffle},
                          {"PunchImpact", Sound::Game_impact_punch},
                          {"BeansMove", Sound::Beans_on_receive},
                          {"Game_bean_wosh", Sound::Beans_on_receive},
                          {"cardwoosh", Sound::None},
                          {"", Sound::None},
                          {"Thunder", Sound::None}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestWorld world;
        World::Scope scope(world);
        auto* hub = world.CreateGameObject("VNTools");
        hub->AddComponent<VNTools>();
        hub->AddComponent<VNGameController>();
        auto* sound = hub->AddComponent<VNSound>();
        auto clip = AudioClip::Silence("effect", 1);
        // Fills the service's clip cache directly, so no sound file is needed. Card_deal normally
        // picks among several clips; a set of one makes the clip checked below certain.
        if (c.sound != Sound::None) sound->SetClips(c.sound, {clip});

        auto* figure = world.CreateGameObject("figure");
        figure->AddComponent<AnimationSoundEvent>();
        // The test never adds the receivers itself; the component does so as it wakes. Send must
        // succeed for unknown names too, since the handler is reached and merely plays nothing.
        ASSERT_TRUE(figure->GetComponent<platform::anim::AnimationEventReceivers>()->Send(
            AnimationSoundEvent::kFunction, c.name));
        EXPECT_EQ(AudioSystem::Of(world).playingCount(), c.sound == Sound::None ? 0 : 1);
        if (c.sound != Sound::None) {
            EXPECT_EQ(AudioSystem::Of(world).playingCount(*clip), 1);
        }
    }
}
