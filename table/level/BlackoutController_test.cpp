#include "table/level/BlackoutController.h"

#include <gtest/gtest.h>

#include "match/engine/MatchRandom.h"

#include "platform/engine/testing/TestWorld.h"
#include "table/level/AmbienceRandom.h"

namespace Varnel::Games {
namespace {

// Ambience draws come from the cosmetic stream: seeded, so every run sees the same draws.
constexpr std::uint64_t kAmbienceSeed = 20261226;

// Over a long run the darkness shows exactly while the lamp is off, both states come, and no two
// changes are closer than a third of a second.
TEST(BlackoutController, DarknessOnlyWhileTheLampIsOff) {
    platform::engine::testing::TestWorld world;
    platform::engine::World::Scope scope(world);
    world.Service<MatchRandom>().Seed(kAmbienceSeed);
    auto* lamp = world.CreateGameObject("Lamp");
    auto* dark = world.CreateGameObject("Dark", lamp);
    auto* blackout = lamp->AddComponent<BlackoutController>();
    blackout->darkImage = dark;

    world.RunFrames(1);
    EXPECT_TRUE(blackout->lampOn);
    bool last = blackout->lampOn;
    float lastChange = 0, shortest = 1000;
    int offs = 0;
    while (world.clock().time() < 300) {
        world.RunFrames(1);
        ASSERT_EQ(dark->activeSelf(), !blackout->lampOn) << world.clock().time();
        if (blackout->lampOn != last) {
            last = blackout->lampOn;
            if (!last) ++offs;
            float now = world.clock().time();
            if (lastChange > 0) shortest = std::min(shortest, now - lastChange);
            lastChange = now;
        }
    }
    EXPECT_GT(offs, 10);
    EXPECT_GE(shortest, ambience::kMinFlashInterval - 1.0f / 60);
}

}  // namespace
}  // namespace Varnel::Games
