/*
 * Taps a door bar in a test world and checks the door's height and the bar's next id. The cases
 * cover a full round of slides, a tap during a slide, and taps that have no valid id or no door to
 * move.
 */
#include "table/level/DoorBar.h"

#include <gtest/gtest.h>

#include "match/engine/MatchRandom.h"

#include "platform/engine/testing/TestWorld.h"

namespace Varnel::Games {
namespace {

// Ambience draws come from the cosmetic stream: seeded, so every run sees the same draws.
constexpr std::uint64_t kAmbienceSeed = 20261226;

TEST(DoorBar, ThreeTapsWalkTheThreeHeightsAndComeBack) {
    platform::engine::testing::TestWorld world;
    platform::engine::World::Scope scope(world);
    world.Service<MatchRandom>().Seed(kAmbienceSeed);
    auto* door = world.CreateGameObject("Door");
    // Starts at the third height, so the first tap, which heads for 7.5, has a real distance to
    // cover.
    door->transform().setLocalPosition({-3.9f, 8.489f, 0});
    auto* bar = door->AddComponent<DoorBar>();
    bar->transformDoor = door;

    struct Step {
        float height;
        int id;
    };
    // Each pair is the height a tap leads to and the id it leaves behind; the fourth repeats the
    // first to prove the wrap.
    for (auto step : {Step{7.5f, 2}, Step{6.3f, 3}, Step{8.489f, 1}, Step{7.5f, 2}}) {
        bar->OnTapped();
        EXPECT_EQ(bar->id, step.id);
        world.RunFor(0.5f);
        // Half-way through the 1 s slide.
        EXPECT_GT(std::abs(door->transform().localPosition().y - step.height), 0.01f);
        // Brings the total to 1.1 s, just past the end of the slide.
        world.RunFor(0.6f);
        EXPECT_NEAR(door->transform().localPosition().y, step.height, 1e-3f);
        // Exact comparison is fine because the slide moves y and leaves x untouched.
        EXPECT_EQ(door->transform().localPosition().x, -3.9f);
    }
}

TEST(DoorBar, TapMidSlideHeadsForTheNextHeight) {
    platform::engine::testing::TestWorld world;
    platform::engine::World::Scope scope(world);
    world.Service<MatchRandom>().Seed(kAmbienceSeed);
    auto* door = world.CreateGameObject("Door");
    door->transform().setLocalPosition({0, 8.489f, 0});
    auto* bar = door->AddComponent<DoorBar>();
    bar->transformDoor = door;
    bar->OnTapped();
    world.RunFor(0.3f);
    bar->OnTapped();
    // The second slide starts at 0.3 s and takes 1 s, so this wait outlasts it.
    world.RunFor(1.5f);
    EXPECT_NEAR(door->transform().localPosition().y, 6.3f, 1e-3f);
}

TEST(DoorBar, UnknownStepOrMissingDoorChangesNothing) {
    platform::engine::testing::TestWorld world;
    platform::engine::World::Scope scope(world);
    world.Service<MatchRandom>().Seed(kAmbienceSeed);
    auto* object = world.CreateGameObject("Door");
    auto* bar = object->AddComponent<DoorBar>();
    // Outside 1 to 3, so the tap returns before touching the id.
    bar->id = 7;
    bar->OnTapped();
    EXPECT_EQ(bar->id, 7);
    bar->id = 1;
    // With no door assigned the slide is skipped, but the id still moves from 1 to 2.
    bar->OnTapped();
    EXPECT_EQ(bar->id, 2);
}

}  // namespace
}  // namespace Varnel::Games
