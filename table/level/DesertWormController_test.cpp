#include "table/level/DesertWormController.h"

#include <gtest/gtest.h>

#include "match/engine/MatchRandom.h"

#include "platform/anim/Animator.h"
#include "platform/assets/Loader.h"
#include "platform/engine/testing/TestWorld.h"

namespace Varnel::Games {
namespace {

// Ambience draws come from the cosmetic stream: seeded, so every run sees the same draws.
constexpr std::uint64_t kAmbienceSeed = 20261226;

// A worm rises from the sand and its animation's end puts it away again; never two at once.
TEST(DesertWormController, OneWormAtATimePutAwayAtTheEndOfItsRise) {
    platform::engine::testing::TestWorld world;
    platform::engine::World::Scope scope(world);
    world.Service<MatchRandom>().Seed(kAmbienceSeed);
    auto* object = world.CreateGameObject("Worms");
    auto* animator = object->AddComponent<platform::anim::Animator>();
    animator->SetController(platform::assets::ControllerLoader().Load("Level/Worm"));
    auto* worms = object->AddComponent<DesertWormController>();
    worms->anim = animator;
    for (int i = 0; i < 3; ++i) {
        auto* worm = world.CreateGameObject("Worm", object);
        worm->SetActive(false);
        worms->earthWorms.emplace_back(worm);
    }
    int rises = 0, most = 0;
    bool wasOut = false;
    while (world.clock().time() < 300) {
        world.RunFrames(1);
        int out = 0;
        for (auto& worm : worms->earthWorms) out += worm->activeSelf();
        most = std::max(most, out);
        if (out && !wasOut) {
            ++rises;
            EXPECT_TRUE(worms->earthWorms[static_cast<std::size_t>(worms->auxIndex)]->activeSelf());
        }
        wasOut = out > 0;
    }
    EXPECT_GT(rises, 10);
    EXPECT_EQ(most, 1);
    // Put away by the end of the rise: back in the sand's state.
    worms->CancelInvoke();
    world.RunFor(3.5f);
    worms->SetAnimation();
    EXPECT_TRUE(worms->earthWorms[static_cast<std::size_t>(worms->auxIndex)]->activeSelf());
    world.RunFor(3.2f);
    EXPECT_FALSE(worms->earthWorms[static_cast<std::size_t>(worms->auxIndex)]->activeSelf());
    EXPECT_EQ(animator->currentStateName(), "Iddle");
}

}  // namespace
}  // namespace Varnel::Games
