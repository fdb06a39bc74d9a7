#include "table/level/LightSceneController.h"

#include <gtest/gtest.h>

#include "match/engine/MatchRandom.h"

#include <set>
#include <string>

#include "platform/anim/Animator.h"
#include "platform/assets/Loader.h"
#include "platform/engine/testing/TestWorld.h"

namespace Varnel::Games {
namespace {

// Ambience draws come from the cosmetic stream: seeded, so every run sees the same draws.
constexpr std::uint64_t kAmbienceSeed = 20261226;

TEST(LightSceneController, DrawDecidesTheLight) {
    struct Case {
        int draw;
        LightAnim light;
    };
    for (auto c : {Case{0, LightAnim::On}, Case{89, LightAnim::On}, Case{90, LightAnim::Blink},
                   Case{95, LightAnim::Blink}, Case{96, LightAnim::Off}, Case{99, LightAnim::Off}})
        EXPECT_EQ(LightSceneController::LightFor(c.draw), c.light) << c.draw;
}

// The room light changes on its timer (never in its first 5 s) through the animator's triggers, and
// a blink's keys are at least a third of a second apart.
TEST(LightSceneController, ChangesComeOnTheTimerAndBlinksStaySlow) {
    platform::engine::testing::TestWorld world;
    platform::engine::World::Scope scope(world);
    world.Service<MatchRandom>().Seed(kAmbienceSeed);
    auto* lamp = world.CreateGameObject("Lamp");
    auto* animator = lamp->AddComponent<platform::anim::Animator>();
    auto controller = platform::assets::ControllerLoader().Load("Level/LightScene");
    ASSERT_TRUE(controller);
    animator->SetController(controller);
    lamp->AddComponent<LightSceneController>()->lightAnimator = animator;

    std::string last = animator->currentStateName();
    float firstChange = -1;
    std::set<std::string> seen;
    while (world.clock().time() < 3000) {
        world.RunFrames(1);
        if (animator->currentStateName() != last) {
            last = animator->currentStateName();
            seen.insert(last);
            if (firstChange < 0) firstChange = world.clock().time();
        }
    }
    EXPECT_GE(firstChange, 5.0f);
    EXPECT_TRUE(seen.count("Blink"));
    EXPECT_TRUE(seen.count("Off"));

    int blink = controller->FindState("Blink");
    ASSERT_GE(blink, 0);
    const auto& clip = controller->states[static_cast<std::size_t>(blink)].clip;
    ASSERT_TRUE(clip);
    for (const auto& curve : clip->curves)
        for (std::size_t i = 1; i < curve.keys.size(); ++i)
            EXPECT_GE(curve.keys[i].time - curve.keys[i - 1].time, 0.33f);
}

}  // namespace
}  // namespace Varnel::Games
