/*
 * Tests the board's trigger choice twice: first as a plain function over a table of ids, then
 * through a running world where enabling the board must bring its animator to the chosen state.
 */
#include "table/level/AdvertisingFutebol.h"

#include <gtest/gtest.h>

#include "match/engine/MatchRandom.h"

#include "platform/anim/Animator.h"
#include "platform/assets/Loader.h"
#include "platform/engine/testing/TestWorld.h"

namespace Varnel::Games {
namespace {

// Ambience draws come from the cosmetic stream: seeded, so every run sees the same draws.
constexpr std::uint64_t kAmbienceSeed = 20261226;

TEST(AdvertisingFutebol, TriggerByScenerySecondAndScreen) {
    struct Case {
        int scenery, tv;
        const char* trigger;
    };
    // Scenery 2 wins over every screen listed, even 9. Elsewhere a screen other than 1 or 2 falls
    // to "p1", and so does -1.
    const Case cases[] = {{2, 0, "p2"}, {2, 1, "p2"}, {2, 2, "p2"}, {2, 9, "p2"},  {0, 1, "p4"},
                          {1, 2, "p3"}, {3, 0, "p1"}, {0, 3, "p1"}, {-1, -1, "p1"}};
    for (auto c : cases)
        EXPECT_EQ(AdvertisingFutebol::TriggerFor(c.scenery, c.tv), c.trigger) << c.scenery << " " << c.tv;
}

TEST(AdvertisingFutebol, EnablingTheBoardPlaysItsClip) {
    platform::engine::testing::TestWorld world;
    platform::engine::World::Scope scope(world);
    world.Service<MatchRandom>().Seed(kAmbienceSeed);
    auto* board = world.CreateGameObject("Board");
    // Kept inactive while it is wired, so that the later activation enables it with its animator
    // and both ids in place.
    board->SetActive(false);
    auto* animator = board->AddComponent<platform::anim::Animator>();
    animator->SetController(platform::assets::ControllerLoader().Load("Level/Board"));
    auto* ad = board->AddComponent<AdvertisingFutebol>();
    ad->anim = animator;
    ad->idScenery = 2;
    ad->idTv = 1;
    board->SetActive(true);
    world.RunFrames(2);
    // Screen 1 alone would give "p4", so "p2" also proves that the scenery comes first.
    EXPECT_EQ(animator->currentStateName(), "p2");
}

}  // namespace
}  // namespace Varnel::Games
