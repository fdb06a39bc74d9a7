/*
 * Checks the random variety of the scenery over many objects: trees for their mirroring and sway
 * speed, kites and pigeons for their speed ranges. Each test seeds the cosmetic random stream,
 * sets up its components, runs one frame so that their Start draws the values, and then reads the
 * results from transforms and animators.
 */
#include "table/level/TreeSpikeController.h"

#include <gtest/gtest.h>

#include "match/engine/MatchRandom.h"
#include "platform/anim/Animator.h"
#include "platform/engine/testing/TestWorld.h"
#include "table/level/KiteController.h"
#include "table/level/PigeonController.h"

namespace Varnel::Games {
namespace {

// A fixed seed makes the counts below the same on every run.
constexpr std::uint64_t kAmbienceSeed = 20261226;

// Trees that may turn are mirrored about two times in five, the others never; all sway at 0.7 to 1.
TEST(TreeSpikeController, SomeTurningTreesAreMirrored) {
    platform::engine::testing::TestWorld world;
    platform::engine::World::Scope scope(world);
    world.Service<MatchRandom>().Seed(kAmbienceSeed);
    const int trees = 500;
    std::vector<TreeSpikeController*> turning, fixed;
    for (int i = 0; i < trees; ++i) {
        for (bool canRotate : {true, false}) {
            auto* tree = world.CreateGameObject("Tree")->AddComponent<TreeSpikeController>();
            // The animator and the flag are set before the first frame, because Start reads both
            // just once.
            tree->anim = tree->gameObject().AddComponent<platform::anim::Animator>();
            tree->canRotate = canRotate;
            (canRotate ? turning : fixed).push_back(tree);
        }
    }
    world.RunFrames(1);
    int mirrored = 0;
    for (auto* tree : turning) {
        float yaw = tree->transform().localEulerAngles().y;
        EXPECT_TRUE(yaw == 0 || yaw == 180) << yaw;
        // The comparison adds 1 for a mirrored tree and 0 for the others.
        mirrored += yaw == 180;
    }
    // 500 * 2 / 5 expects 200 mirrored trees, so 155 to 245 pass. The spread of such a count is
    // about 11, which makes 45 a wide margin.
    EXPECT_NEAR(mirrored, trees * 2 / 5, 45);
    // Trees that may not turn must keep the angle they were created with.
    for (auto* tree : fixed) EXPECT_EQ(tree->transform().localEulerAngles().y, 0);
    for (auto* list : {&turning, &fixed})
        for (auto* tree : *list) {
            EXPECT_GE(tree->anim->speed(), 0.7f);
            EXPECT_LE(tree->anim->speed(), 1.0f);
        }
}

TEST(KiteController, KitesAndPigeonsKeepTheirOwnSlowPace) {
    platform::engine::testing::TestWorld world;
    platform::engine::World::Scope scope(world);
    world.Service<MatchRandom>().Seed(kAmbienceSeed);
    auto* sky = world.CreateGameObject("Sky");
    auto* kites = sky->AddComponent<KiteController>();
    auto* pigeons = sky->AddComponent<PigeonController>();
    for (int i = 0; i < 20; ++i) {
        // The lists are filled before the frame runs, so that the speeds are in place when they
        // are read below.
        kites->animKite.emplace_back(
            world.CreateGameObject("Kite", sky)->AddComponent<platform::anim::Animator>());
        pigeons->animPigeon.emplace_back(
            world.CreateGameObject("Pigeon", sky)->AddComponent<platform::anim::Animator>());
    }
    world.RunFrames(1);
    for (auto& kite : kites->animKite) {
        EXPECT_GE(kite->speed(), 0.1f);
        EXPECT_LE(kite->speed(), 0.2f);
    }
    for (auto& pigeon : pigeons->animPigeon) {
        EXPECT_GE(pigeon->speed(), 0.2f);
        EXPECT_LE(pigeon->speed(), 0.5f);
    }
    // Two kites with different speeds show that each gets its own draw, not one shared by the
    // list.
    EXPECT_NE(kites->animKite[0]->speed(), kites->animKite[1]->speed());
}

}  // namespace
}  // namespace Varnel::Games
