#include "table/level/BusController.h"

#include <gtest/gtest.h>

#include "match/engine/MatchRandom.h"

#include <map>

#include "platform/anim/Animator.h"
#include "platform/assets/Loader.h"
#include "platform/engine/testing/TestWorld.h"
#include "table/level/MotocycleController.h"

namespace Varnel::Games {
namespace {

// Ambience draws come from the cosmetic stream: seeded, so every run sees the same draws.
constexpr std::uint64_t kAmbienceSeed = 20261226;

// Counts the vehicles a traffic behaviour sends past over a long seeded run: each start of a state
// (its time falls back to zero) is one vehicle.
template <class Traffic>
std::map<std::string, int> CountVehicles(platform::engine::Ref<platform::anim::Animator> Traffic::*field,
                                         int vehicles) {
    platform::engine::testing::TestWorldSettings settings;
    settings.frameDelta = 0.5f;
    platform::engine::testing::TestWorld world(settings);
    platform::engine::World::Scope scope(world);
    world.Service<MatchRandom>().Seed(kAmbienceSeed);
    auto* street = world.CreateGameObject("Traffic");
    auto* animator = street->AddComponent<platform::anim::Animator>();
    animator->SetController(platform::assets::ControllerLoader().Load("Level/Traffic"));
    street->AddComponent<Traffic>()->*field = animator;

    std::map<std::string, int> counts;
    float lastTime = 1e9f;
    std::string lastState;
    int seen = 0;
    float lastStart = -100, shortestGap = 1000;
    while (seen < vehicles) {
        world.RunFrames(1);
        auto info = animator->GetCurrentAnimatorStateInfo();
        if (info.name != "Idle" && (info.name != lastState || info.normalizedTime < lastTime)) {
            ++counts[info.name];
            ++seen;
            float now = world.clock().time();
            if (seen > 1) shortestGap = std::min(shortestGap, now - lastStart);
            lastStart = now;
        }
        lastState = info.name;
        lastTime = info.normalizedTime;
    }
    EXPECT_GE(shortestGap, 15.0f - 0.5f);
    EXPECT_LE(animator->speed(), 1.0f);
    EXPECT_GE(animator->speed(), 0.5f);
    return counts;
}

TEST(BusController, BusesAndCarsComeEquallyOften) {
    const int n = 2000;
    auto counts = CountVehicles<BusController>(&BusController::animBus, n);
    EXPECT_EQ(counts.size(), 2u);
    // Within about four standard deviations of an even split.
    for (const char* state : {"Bus", "Car"}) EXPECT_NEAR(counts[state], n / 2, 90) << state;
}

TEST(MotocycleController, EachOfItsThreeVehiclesOneTimeInThree) {
    const int n = 3000;
    auto counts = CountVehicles<MotocycleController>(&MotocycleController::anim, n);
    EXPECT_EQ(counts.size(), 3u);
    for (const char* state : {"MotocycleHard", "Motocycle", "Car2"})
        EXPECT_NEAR(counts[state], n / 3, 110) << state;
}

}  // namespace
}  // namespace Varnel::Games
