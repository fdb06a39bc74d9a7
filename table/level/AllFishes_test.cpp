/*
 * Drives the fish groups by hand in a seeded world and checks which group is shown, how its school
 * is trimmed, how long it stays out and what a one-group list does. The tests share one fixture,
 * which builds the whole hierarchy before the first frame runs.
 */
#include "table/level/AllFishes.h"

#include <gtest/gtest.h>

#include "match/engine/MatchRandom.h"

#include <set>

#include "platform/anim/Animator.h"
#include "platform/assets/Loader.h"
#include "platform/engine/testing/TestWorld.h"

namespace Varnel::Games {
namespace {

// Ambience draws come from the cosmetic stream: seeded, so every run sees the same draws.
constexpr std::uint64_t kAmbienceSeed = 20261226;

// Four groups of five fish under one animator.
struct Sea {
    Sea() : scope(world) {
        world.Service<MatchRandom>().Seed(kAmbienceSeed);
        auto* object = world.CreateGameObject("Fishes");
        animator = object->AddComponent<platform::anim::Animator>();
        animator->SetController(platform::assets::ControllerLoader().Load("Level/Fishes"));
        fishes = object->AddComponent<AllFishes>();
        fishes->animator = animator;
        // Four groups are built although only 1 to 3 may be drawn: the fourth shows that the last
        // one is left out.
        for (int a = 1; a <= 4; ++a) {
            auto* group = world.CreateGameObject("Fishes_" + std::to_string(a), object);
            group->SetActive(false);
            for (int i = 0; i < 5; ++i) world.CreateGameObject("Fish", group);
            fishes->objects.emplace_back(group);
        }
        // The schools are the same objects as the first three groups, so trimming a school changes
        // the very group on show.
        fishes->countFishes2 = fishes->objects[0];
        fishes->countFishes3 = fishes->objects[1];
        fishes->countFishes4 = fishes->objects[2];
    }
    // Declared before `scope`, which is built from it: members are constructed in this order and
    // destroyed in reverse.
    platform::engine::testing::TestWorld world;
    platform::engine::World::Scope scope;
    platform::anim::Animator* animator = nullptr;
    AllFishes* fishes = nullptr;
};

TEST(AllFishes, ShowsAGroupPlaysItsStateAndNeverTheLastGroup) {
    Sea sea;
    sea.world.RunFrames(1);
    std::set<int> drawn;
    for (int round = 0; round < 60; ++round) {
        // Drops what is already scheduled, so that the Animate call below is the only one driving
        // this round.
        sea.fishes->CancelInvoke();
        sea.fishes->Animate();
        int a = sea.fishes->LastDrawn();
        ASSERT_GE(a, 1);
        ASSERT_LE(a, 3);
        drawn.insert(a);
        // Draws count from 1 and the list from 0, so draw 3 is objects[2].
        auto& group = *sea.fishes->objects[static_cast<std::size_t>(a - 1)];
        EXPECT_TRUE(group.activeSelf());
        // Just past the half second that comes before the state is played.
        sea.world.RunFor(0.55f);
        EXPECT_EQ(sea.animator->currentStateName(), "Undersea_Fishe" + std::to_string(a) + "_MOVING");
        // The school keeps fish 0 to r, r from 2 to 4: at least three fish, the rest hidden, in order.
        int shown = 0;
        for (int i = 0; i < group.childCount(); ++i) {
            if (group.GetChild(i)->activeSelf()) {
                // Equal only while there is no gap: with fish 0, 1 and 3 active, fish 3 would meet
                // a count of 2 and fail.
                EXPECT_EQ(i, shown);
                ++shown;
            }
        }
        EXPECT_GE(shown, 3);
        EXPECT_TRUE(group.activeSelf());
        // The limit of 30 s keeps a group that never hides from hanging the test; the next check
        // then fails.
        sea.world.RunUntil([&] { return !group.activeSelf(); }, 30);
        EXPECT_FALSE(group.activeSelf());
        EXPECT_FALSE(sea.fishes->objects[3]->activeSelf());
    }
    // Sixty rounds leave ample room for all three groups to come up.
    EXPECT_EQ(drawn, (std::set<int>{1, 2, 3}));
}

TEST(AllFishes, GroupStaysOutForTheLengthOfItsState) {
    Sea sea;
    sea.world.RunFrames(1);
    sea.fishes->CancelInvoke();
    sea.fishes->Animate();
    auto& group = *sea.fishes->objects[static_cast<std::size_t>(sea.fishes->LastDrawn() - 1)];
    float start = sea.world.clock().time();
    sea.world.RunUntil([&] { return !group.activeSelf(); }, 30);
    // 0.5 s before the state, then the state's 6 s clip.
    EXPECT_NEAR(sea.world.clock().time() - start, 6.5f, 0.1f);
}

TEST(AllFishes, ListOfOneGroupShowsNothing) {
    Sea sea;
    // The only group left is also the last one, so there is nothing to draw and LastDrawn stays 0.
    sea.fishes->objects.resize(1);
    sea.world.RunFrames(1);
    sea.fishes->Animate();
    EXPECT_EQ(sea.fishes->LastDrawn(), 0);
    EXPECT_FALSE(sea.fishes->objects[0]->activeSelf());
}

}  // namespace
}  // namespace Varnel::Games
