#include "table/level/LightController.h"

#include <gtest/gtest.h>

#include "match/engine/MatchRandom.h"

#include "platform/anim/Animator.h"
#include "platform/assets/Loader.h"
#include "platform/engine/testing/TestWorld.h"
#include "platform/render/SpriteRenderer.h"

namespace Varnel::Games {
namespace {

// Ambience draws come from the cosmetic stream: seeded, so every run sees the same draws.
constexpr std::uint64_t kAmbienceSeed = 20261226;

// Lamps glow in their own state at a drawn pace; a failing lamp goes out for one or two seconds
// and always comes back.
TEST(LightController, FailingLampsAlwaysComeBack) {
    platform::engine::testing::TestWorld world;
    platform::engine::World::Scope scope(world);
    world.Service<MatchRandom>().Seed(kAmbienceSeed);
    std::vector<platform::engine::GameObject*> lamps;
    std::vector<platform::anim::Animator*> animators;
    for (int i = 0; i < 12; ++i) {
        auto* post = world.CreateGameObject("LampPost");
        auto* lamp = world.CreateGameObject("Lamp", post);
        auto* animator = lamp->AddComponent<platform::anim::Animator>();
        animator->SetController(platform::assets::ControllerLoader().Load("Level/Lamp"));
        auto* light = post->AddComponent<LightController>();
        light->animLight = animator;
        light->lightName = lamp->AddComponent<platform::render::SpriteRenderer>();
        lamps.push_back(lamp);
        animators.push_back(animator);
    }
    std::vector<float> outSince(lamps.size(), -1);
    int failures = 0;
    while (world.clock().time() < 120) {
        world.RunFrames(1);
        float now = world.clock().time();
        for (std::size_t i = 0; i < lamps.size(); ++i) {
            if (!lamps[i]->activeSelf() && outSince[i] < 0) {
                outSince[i] = now;
                ++failures;
            } else if (lamps[i]->activeSelf() && outSince[i] >= 0) {
                float out = now - outSince[i];
                EXPECT_GE(out, 1.0f - 0.05f);
                EXPECT_LE(out, 2.0f + 0.05f);
                outSince[i] = -1;
            }
        }
    }
    EXPECT_GT(failures, 5);
    for (std::size_t i = 0; i < lamps.size(); ++i) {
        EXPECT_LE(animators[i]->speed(), 0.5f);
        EXPECT_GE(animators[i]->speed(), 0.1f);
    }
}

}  // namespace
}  // namespace Varnel::Games
