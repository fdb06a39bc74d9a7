/*
 * Checks the two ways the flash goes out: by the bolt's animation ending, and by the time limit
 * when there is no animation. Both tests build the same small scene through Storm, silence its
 * random claps and then call CallThunder by hand, so the timing starts from a known moment.
 */
#include "table/level/DarkflorestThunder.h"

#include <gtest/gtest.h>

#include "match/engine/MatchRandom.h"

#include "framework/hub/VNTools.h"
#include "framework/sound/testing/SoundProbe.h"
#include "platform/anim/Animator.h"
#include "platform/assets/Loader.h"
#include "platform/engine/testing/TestWorld.h"
#include "platform/render/SpriteRenderer.h"
#include "table/level/ThunderAnimation.h"

namespace Varnel::Games {
namespace {

// Ambience draws come from the cosmetic stream: seeded, so every run sees the same draws.
constexpr std::uint64_t kAmbienceSeed = 20261226;

// The world must be declared before the scope, because members are built in declaration order and
// the scope takes the world in its initializer.
struct Storm {
    explicit Storm(bool animated) : scope(world) {
        world.Service<MatchRandom>().Seed(kAmbienceSeed);
        auto* hub = world.CreateGameObject("VNTools");
        hub->AddComponent<VNTools>();
        probe = framework::testing::SoundProbe(*hub, {Sound::Thunder});
        auto* object = world.CreateGameObject("Thunders");
        thunder = object->AddComponent<DarkflorestThunder>();
        fade = world.CreateGameObject("Fade", object);
        thunder->fade = fade;
        for (int i = 0; i < 2; ++i) {
            auto* bolt = world.CreateGameObject("Thunder_" + std::to_string(i), object);
            // Bolts start hidden so that BoltsOut counts just those a clap has shown.
            bolt->SetActive(false);
            thunder->thunders.emplace_back(bolt->AddComponent<platform::render::SpriteRenderer>());
            if (animated) {
                bolt->AddComponent<platform::anim::Animator>()->SetController(
                    platform::assets::ControllerLoader().Load("Level/Thunder"));
                // This link lets the end of the bolt's animation reach the thunder component;
                // without it the time limit is what hides the flash.
                bolt->AddComponent<ThunderAnimation>()->darkflorestThunder = thunder;
            }
        }
        world.RunFrames(1);
        // The frame above lets Start run and hide the flash; its repeating clap is then dropped,
        // leaving the explicit calls as the source of thunder.
        thunder->CancelInvoke();
    }
    int BoltsOut() const {
        int n = 0;
        for (auto& bolt : thunder->thunders) n += bolt->gameObject().activeSelf();
        return n;
    }
    platform::engine::testing::TestWorld world;
    platform::engine::World::Scope scope;
    framework::testing::SoundProbe probe;
    DarkflorestThunder* thunder = nullptr;
    platform::engine::GameObject* fade = nullptr;
};

TEST(DarkflorestThunder, BoltsAnimationEndPutsOutTheFlashAndTheBolt) {
    Storm storm(true);
    EXPECT_FALSE(storm.fade->activeSelf());
    storm.thunder->CallThunder();
    EXPECT_TRUE(storm.fade->activeSelf());
    EXPECT_EQ(storm.BoltsOut(), 1);
    EXPECT_EQ(storm.probe.Played(Sound::Thunder), 1);
    // 0.6 s is well short of the 1.5 s limit, so the flash can't have been put out by the timer
    // here.
    storm.world.RunFor(0.6f);
    EXPECT_FALSE(storm.fade->activeSelf());
    EXPECT_EQ(storm.BoltsOut(), 0);
}

// A bolt without its animation never reports its end: the flash still goes after a moment.
TEST(DarkflorestThunder, FlashNeverStaysWhenTheAnimationDoesNotReport) {
    Storm storm(false);
    storm.thunder->CallThunder();
    // Samples on both sides of the limit: at about 1.4 s the flash is still up, at about 1.6 s it
    // is gone.
    storm.world.RunFor(DarkflorestThunder::kFadeLimit - 0.1f);
    EXPECT_TRUE(storm.fade->activeSelf());
    storm.world.RunFor(0.2f);
    EXPECT_FALSE(storm.fade->activeSelf());
}

}  // namespace
}  // namespace Varnel::Games
