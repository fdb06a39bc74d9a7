/*
 * Taps a sleeper at three effects volumes and checks that its source starts playing at exactly
 * that volume.
 */
#include "table/level/SleepingCrowdController.h"

#include <gtest/gtest.h>

#include "framework/hub/VNTools.h"
#include "framework/sound/testing/SoundProbe.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/testing/TestWorld.h"

namespace Varnel::Games {
namespace {

// The snore plays at the effects volume of the moment, so muted effects stay muted.
TEST(SleepingCrowdController, SnoreFollowsTheEffectsVolume) {
    // Zero is the muted case: the source must still report that it plays, only at volume 0.
    for (float volume : {0.0f, 0.3f, 1.0f}) {
        SCOPED_TRACE(volume);
        // A fresh world for each volume keeps one pass's hub and playing source out of the next.
        platform::engine::testing::TestWorld world;
        platform::engine::World::Scope scope(world);
        auto* hub = world.CreateGameObject("VNTools");
        hub->AddComponent<VNTools>();
        framework::testing::SoundProbe probe(*hub, {});
        probe.sound->SetEffectVolume(volume);

        auto* sleeper = world.CreateGameObject("Sleeper");
        auto* audio = sleeper->AddComponent<platform::audio::AudioSource>();
        audio->clip = platform::audio::AudioClip::Silence("snore", 2, 1000);
        // Starts at full volume, so the 0 and 0.3 passes succeed only if the tap itself sets the
        // volume.
        audio->setVolume(1);
        auto* crowd = sleeper->AddComponent<SleepingCrowdController>();
        crowd->audio = audio;
        world.RunFrames(1);
        EXPECT_FALSE(audio->isPlaying());
        crowd->OnTapped();
        EXPECT_TRUE(audio->isPlaying());
        EXPECT_FLOAT_EQ(audio->volume(), volume);
    }
}

}  // namespace
}  // namespace Varnel::Games
