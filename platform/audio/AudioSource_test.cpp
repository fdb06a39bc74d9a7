/*
 * Exercises sources, clips and the mixer together, mostly on the silent mixer, where a sound's end
 * depends on game time alone. The tests start sounds through a source, advance the world's clock,
 * then compare what the source reports with the mixer's counts and gains. The last test repeats
 * the basics on a real mixer with a dummy driver.
 */
#include "platform/audio/AudioSource.h"

#include <gtest/gtest.h>

#include "platform/engine/testing/DummyDevices.h"
#include "platform/engine/testing/TestWorld.h"

namespace platform::audio {
namespace {

using engine::testing::TestWorld;

// Gives each test a fresh world with one source and a 1.5 s clip, so voices and ids never carry
// over between tests.
class SilentMixerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        source = world.CreateGameObject("Voice")->AddComponent<AudioSource>();
        clip = AudioClip::Silence("line", 1.5f);
        ASSERT_TRUE(clip);
    }
    TestWorld world;
    AudioSource* source = nullptr;
    std::shared_ptr<AudioClip> clip;
};

TEST_F(SilentMixerTest, HeadlessIsSilentAndKeepsLengthsOnTheGameClock) {
    EXPECT_TRUE(AudioSystem::Of(world).silent());
    EXPECT_NEAR(clip->length(), 1.5f, 1e-4);
    source->SetClipAndPlay(clip);
    EXPECT_TRUE(source->isPlaying());
    // 1.4 s is just short of the clip's 1.5 s. The 60 frames at time scale 0 add nothing, and the
    // final 0.11 s brings the total to 1.51 s, past the end.
    world.RunFor(1.4f);
    EXPECT_TRUE(source->isPlaying());
    world.clock().setTimeScale(0);
    world.RunFrames(60);
    EXPECT_TRUE(source->isPlaying()) << "paused game time holds the sound";
    world.clock().setTimeScale(1);
    world.RunFor(0.11f);
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(SilentMixerTest, LoopPlaysUntilStoppedAndPlayRestarts) {
    source->loop = true;
    source->SetClipAndPlay(clip);
    world.RunFor(5);
    EXPECT_TRUE(source->isPlaying());
    source->Stop();
    EXPECT_FALSE(source->isPlaying());

    source->loop = false;
    source->Play();
    // Two seconds pass in all, more than the 1.5 s clip, but the voice from the second Play is
    // only 1 s old. Without the restart nothing would be playing here.
    world.RunFor(1);
    source->Play();
    world.RunFor(1);
    EXPECT_TRUE(source->isPlaying()) << "the second Play started the clip over";
    EXPECT_EQ(AudioSystem::Of(world).playingCount(*clip), 1) << "Play replaces the source's own clip";
}

TEST_F(SilentMixerTest, OneShotsMixOverTheClipAndStopEndsThemToo) {
    auto shot = AudioClip::Silence("click", 0.2f);
    source->loop = true;
    source->SetClipAndPlay(clip);
    source->PlayOneShot(shot);
    source->PlayOneShot(shot);
    // One looping clip plus two one-shots; two voices of the same `shot` count separately.
    EXPECT_EQ(AudioSystem::Of(world).playingCount(), 3);
    source->Stop();
    EXPECT_EQ(AudioSystem::Of(world).playingCount(), 0);
    EXPECT_FALSE(source->isPlaying());

    source->PlayOneShot(shot);
    EXPECT_TRUE(source->isPlaying()) << "a one-shot alone counts as playing";
    world.RunFor(0.25f);
    EXPECT_FALSE(source->isPlaying());
    source->PlayOneShot(nullptr);
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(SilentMixerTest, VolumeAppliesToPlayingSoundsAndIsClamped) {
    auto& system = AudioSystem::Of(world);
    source->setVolume(2);
    EXPECT_EQ(source->volume(), 1.0f);
    source->setVolume(0.5f);
    auto shot = AudioClip::Silence("click", 1);
    source->PlayOneShot(shot, 0.5f);
    // Source volume 0.5 times scale 0.5 gives 0.25, and after the change 0.2 times 0.5 gives 0.1.
    // With a single voice the sum stays under 1, so the mixer does no scaling that would hide the
    // product.
    EXPECT_FLOAT_EQ(system.totalGain(), 0.25f);
    source->setVolume(0.2f);
    EXPECT_FLOAT_EQ(system.totalGain(), 0.1f);
}

TEST_F(SilentMixerTest, BurstOfTheSameSoundIsCappedAndLimited) {
    auto& system = AudioSystem::Of(world);
    auto punch = AudioClip::Silence("punch", 0.5f);
    auto other = AudioClip::Silence("glass", 0.5f);
    source->PlayOneShot(other);
    // All 30 start at the same game time, so none expires and only the cap removes voices. Four
    // punches and one glass at full volume sum to 5, so each is scaled to a gain of 0.2.
    for (int i = 0; i < 30; ++i) source->PlayOneShot(punch);
    EXPECT_EQ(system.playingCount(*punch), AudioSystem::kMaxVoicesPerClip);
    EXPECT_EQ(system.playingCount(*other), 1) << "the cap is per sound";
    EXPECT_LE(system.totalGain(), 1.0f + 1e-5f);
    EXPECT_TRUE(source->isPlaying());
    world.RunFor(0.6f);
    EXPECT_EQ(system.playingCount(), 0);
    EXPECT_FALSE(source->isPlaying());

    // Across many sources the total stays bounded too.
    for (int i = 0; i < 40; ++i) {
        // Each source gets its own clip object, so the per-clip cap never applies and the overall
        // limit alone must hold the count down.
        auto* s = world.CreateGameObject("S")->AddComponent<AudioSource>();
        s->PlayOneShot(AudioClip::Silence("n", 1));
    }
    EXPECT_LE(system.playingCount(), AudioSystem::kMaxVoices);
    EXPECT_LE(system.totalGain(), 1.0f + 1e-5f);
}

TEST_F(SilentMixerTest, DisablingOrDestroyingTheSourceStopsIt) {
    source->SetClipAndPlay(clip);
    source->gameObject().SetActive(false);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(AudioSystem::Of(world).playingCount(), 0);
    source->gameObject().SetActive(true);
    source->SetClipAndPlay(clip);
    // Destroying the object leaves `source` dangling, so the check asks the mixer instead.
    world.DestroyImmediate(&source->gameObject());
    EXPECT_EQ(AudioSystem::Of(world).playingCount(), 0);
}

TEST(AudioClipTest, RejectsWhatIsNoWav) {
    std::string error;
    // Six bytes hold the RIFF tag but not a complete header, so the refusal comes from SDL's
    // parser. The empty case below is refused before SDL is called, and also covers leaving out
    // `error`.
    EXPECT_FALSE(AudioClip::FromWavBytes({'R', 'I', 'F', 'F', 0, 0}, "bad", &error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(AudioClip::FromWavBytes({}, "empty"));
    EXPECT_FALSE(AudioClip::LoadWav("no/such/file.wav", &error));
}

TEST(AudioClipTest, LengthFromTheHeader) {
    // The vector counts samples over both channels, so one second needs twice the rate. Treating
    // them as frames would give a length of 2 s.
    std::vector<std::int16_t> stereo(44100 * 2, 0);  // one second of stereo
    auto clip = AudioClip::FromWavBytes(EncodeWav(stereo, 44100, 2), "stereo");
    ASSERT_TRUE(clip);
    EXPECT_NEAR(clip->length(), 1.0f, 1e-4);
    EXPECT_EQ(clip->channels(), 2);
}

// The device mixer on SDL's dummy driver: it must open, play and stop like the silent one.
TEST(DeviceMixerTest, PlaysAndStopsOnTheDummyDriver) {
    // Declared before the world so that it is destroyed after it.
    engine::testing::DummyDevices devices;
    TestWorld world;
    auto& system = world.SetService(std::make_shared<AudioSystem>(world, AudioSystem::Mode::Device));
    if (system.silent()) GTEST_SKIP() << "no dummy audio driver";
    auto* source = world.CreateGameObject("S")->AddComponent<AudioSource>();
    auto clip = AudioClip::Silence("long", 30);
    source->loop = true;
    source->SetClipAndPlay(clip);
    // The looping voice is the oldest of this clip, so the fourth one-shot evicts it. From then on
    // the source counts as playing through its one-shots.
    for (int i = 0; i < 10; ++i) source->PlayOneShot(clip);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_LE(system.playingCount(*clip), AudioSystem::kMaxVoicesPerClip);
    EXPECT_LE(system.totalGain(), 1.0f + 1e-5f);
    source->Stop();
    EXPECT_FALSE(source->isPlaying());
}

}  // namespace
}  // namespace platform::audio
