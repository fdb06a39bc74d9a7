/*
 * Tests the ray controller in two ways: with its timer stopped and the lit list set by hand, and
 * with the world's clock running so that the timer and a ray's animation event drive it. Both use
 * the Rays fixture, which gives every ray an observer pointing back to the controller.
 */
#include "table/level/LightRaysController.h"

#include <gtest/gtest.h>

#include "match/engine/MatchRandom.h"

#include <set>

#include "platform/anim/AnimationEvents.h"
#include "platform/engine/testing/TestWorld.h"
#include "platform/render/SpriteRenderer.h"
#include "table/level/LightRayObserver.h"

namespace Varnel::Games {
namespace {

// Ambience draws come from the cosmetic stream: seeded, so every run sees the same draws.
constexpr std::uint64_t kAmbienceSeed = 20261226;

struct Rays {
    explicit Rays(int n) : scope(world) {
        world.Service<MatchRandom>().Seed(kAmbienceSeed);
        auto* object = world.CreateGameObject("Rays");
        rays = object->AddComponent<LightRaysController>();
        for (int i = 0; i < n; ++i) {
            auto* ray = world.CreateGameObject("Ray_" + std::to_string(i), object);
            // Rays start inactive, so Lit is false for each until the controller lights it.
            ray->SetActive(false);
            rays->lightRays.emplace_back(ray->AddComponent<platform::render::SpriteRenderer>());
            ray->AddComponent<LightRayObserver>()->LightRaysController = rays;
        }
    }
    bool Lit(int i) const { return rays->lightRays[static_cast<std::size_t>(i)]->gameObject().activeSelf(); }
    // Declared before `scope`, which is built from it: members are made in this order and
    // destroyed in reverse, so the world outlives its scope.
    platform::engine::testing::TestWorld world;
    platform::engine::World::Scope scope;
    LightRaysController* rays = nullptr;
};

TEST(LightRaysController, FirstLitGoesOutFirst) {
    Rays r(3);
    r.world.RunFrames(1);
    // Stops the timer set up in that first frame, so no further ray joins the list set by hand.
    r.rays->CancelInvoke();
    r.rays->index = {2, 0};
    r.rays->lightRays[2]->gameObject().SetActive(true);
    r.rays->lightRays[0]->gameObject().SetActive(true);
    r.rays->DisableLights();
    EXPECT_FALSE(r.Lit(2));
    EXPECT_TRUE(r.Lit(0));
    EXPECT_EQ(r.rays->index, (std::vector<std::int32_t>{0}));
    r.rays->DisableLights();
    EXPECT_FALSE(r.Lit(0));
    EXPECT_TRUE(r.rays->index.empty());
    // With nothing lit, the call has to leave the empty list as it is.
    r.rays->DisableLights();
    EXPECT_TRUE(r.rays->index.empty());
}

// One ray more each second, never one already lit; with all lit the call waits; a ray's animation
// end (its observer) frees a place.
TEST(LightRaysController, LightsOnePerSecondUntilAllAreLit) {
    Rays r(4);
    r.world.RunFor(0.95f);
    EXPECT_TRUE(r.rays->index.empty());
    for (std::size_t n = 1; n <= 4; ++n) {
        r.world.RunFor(1.0f);
        ASSERT_EQ(r.rays->index.size(), n);
        std::set<std::int32_t> distinct(r.rays->index.begin(), r.rays->index.end());
        EXPECT_EQ(distinct.size(), n);
        for (auto ray : r.rays->index) EXPECT_TRUE(r.Lit(ray));
    }
    auto full = r.rays->index;
    r.world.RunFor(3.0f);
    EXPECT_EQ(r.rays->index, full);

    int oldest = full.front();
    // The event goes to the newest ray, yet the oldest must go out: the order in `index` decides,
    // not the sender.
    r.rays->lightRays[static_cast<std::size_t>(full.back())]
        ->gameObject()
        .GetComponent<platform::anim::AnimationEventReceivers>()
        ->Send("CallObserver", "");
    EXPECT_FALSE(r.Lit(oldest));
    EXPECT_EQ(r.rays->index.size(), 3u);
    // Only one of the four is dark now, so the next call must light that one and put it last.
    r.world.RunFor(1.0f);
    EXPECT_EQ(r.rays->index.size(), 4u);
    EXPECT_EQ(r.rays->index.back(), oldest);
}

}  // namespace
}  // namespace Varnel::Games
