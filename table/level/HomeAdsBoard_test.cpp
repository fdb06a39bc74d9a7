/*
 * Runs the two home boards for minutes of simulated time and measures how their pieces light up.
 * Watch builds a board with four dark pieces, samples them after every frame and gathers the
 * figures in Lit, which the tests compare with the ranges the boards draw from.
 */
#include "table/level/HomeAdsBoard.h"

#include <gtest/gtest.h>

#include "match/engine/MatchRandom.h"

#include "platform/engine/testing/TestWorld.h"
#include "table/level/HomeAdsJewelry.h"

namespace Varnel::Games {
namespace {

// Ambience draws come from the cosmetic stream: seeded, so every run sees the same draws.
constexpr std::uint64_t kAmbienceSeed = 20261226;

// The starting values are sentinels: first stays at -1 until a piece lights, and shortest starts
// huge so the first measured length replaces it.
struct Lit {
    float first = -1;
    float shortest = 1e9f, longest = 0;
    int count = 0;
    int mostAtOnce = 0;
};

// How long each piece of a board stays lit, over `seconds`.
template <class Board>
Lit Watch(std::vector<platform::engine::Ref<platform::engine::GameObject>> Board::*field, float seconds) {
    platform::engine::testing::TestWorld world;
    platform::engine::World::Scope scope(world);
    world.Service<MatchRandom>().Seed(kAmbienceSeed);
    auto* object = world.CreateGameObject("Board");
    auto* board = object->AddComponent<Board>();
    for (int i = 0; i < 4; ++i) {
        auto* piece = world.CreateGameObject("Piece", object);
        piece->SetActive(false);
        (board->*field).emplace_back(piece);
    }
    Lit lit;
    // When each piece was lit, or -1 while it is dark.
    std::vector<float> since(4, -1);
    while (world.clock().time() < seconds) {
        world.RunFrames(1);
        int on = 0;
        for (auto& piece : board->*field) on += piece->activeSelf();
        lit.mostAtOnce = std::max(lit.mostAtOnce, on);
        for (std::size_t i = 0; i < 4; ++i) {
            bool on = (board->*field)[i]->activeSelf();
            float now = world.clock().time();
            // Dark to lit: remember the time. The opposite change below turns it into a length, so
            // a piece still lit when the run ends isn't counted.
            if (on && since[i] < 0) {
                since[i] = now;
                if (lit.first < 0) lit.first = now;
            } else if (!on && since[i] >= 0) {
                float length = now - since[i];
                lit.shortest = std::min(lit.shortest, length);
                lit.longest = std::max(lit.longest, length);
                ++lit.count;
                since[i] = -1;
            }
        }
    }
    return lit;
}

// A piece every 1 to 2 s, each lit for 1 to 2 s: never more than two at once.
TEST(HomeAdsBoard, PiecesLightOneOrTwoAtATime) {
    auto lit = Watch<HomeAdsBoard>(&HomeAdsBoard::mouth, 120);
    // The 0.05 s margin allows for changes being seen at frame boundaries, not at the exact moment
    // they were due.
    EXPECT_GE(lit.first, 1 - 0.05f);
    EXPECT_LE(lit.first, 5 + 0.05f);
    // At the slowest pace, a first piece at 5 s and one every 2 s, about 57 are started in 120 s,
    // well above this floor.
    EXPECT_GT(lit.count, 30);
    EXPECT_LE(lit.mostAtOnce, 2);
}

TEST(HomeAdsJewelry, JewelsShowForFiveToTenSeconds) {
    auto lit = Watch<HomeAdsJewelry>(&HomeAdsJewelry::jewelrys, 300);
    EXPECT_GE(lit.first, 1 - 0.05f);
    EXPECT_LE(lit.first, 5 + 0.05f);
    EXPECT_GT(lit.count, 10);
    EXPECT_GE(lit.shortest, 5 - 0.05f);
    EXPECT_LE(lit.longest, 10 + 0.05f);
    // Jewels come at least 11 s apart and stay at most 10 s, so two can't overlap.
    EXPECT_EQ(lit.mostAtOnce, 1);
}

}  // namespace
}  // namespace Varnel::Games
