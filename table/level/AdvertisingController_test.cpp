#include "table/level/AdvertisingController.h"

#include <gtest/gtest.h>

#include "match/engine/MatchRandom.h"

#include <set>

#include "platform/engine/testing/TestWorld.h"

namespace Varnel::Games {
namespace {

// Ambience draws come from the cosmetic stream: seeded, so every run sees the same draws.
constexpr std::uint64_t kAmbienceSeed = 20261226;

// One channel on at start and after every tap, and over many taps every channel comes up.
TEST(AdvertisingController, OneChannelAtATimeAndEveryChannelInTurn) {
    platform::engine::testing::TestWorld world;
    platform::engine::World::Scope scope(world);
    world.Service<MatchRandom>().Seed(kAmbienceSeed);
    auto* tv = world.CreateGameObject("Television");
    auto* ads = tv->AddComponent<AdvertisingController>();
    for (int i = 0; i < 3; ++i) ads->advertisings.emplace_back(world.CreateGameObject("Channel", tv));
    auto onAir = [&] {
        int n = 0;
        for (auto& channel : ads->advertisings) n += channel->activeSelf();
        return n;
    };
    world.RunFrames(1);
    EXPECT_EQ(onAir(), 1);
    std::set<int> seen;
    for (int tap = 0; tap < 50; ++tap) {
        ads->OnTapped();
        ASSERT_EQ(onAir(), 1);
        EXPECT_TRUE(ads->advertisings[static_cast<std::size_t>(ads->chanelID)]->activeSelf());
        seen.insert(ads->chanelID);
    }
    EXPECT_EQ(seen.size(), 3u);
}

TEST(AdvertisingController, NoChannelsIsHarmless) {
    platform::engine::testing::TestWorld world;
    platform::engine::World::Scope scope(world);
    world.Service<MatchRandom>().Seed(kAmbienceSeed);
    auto* ads = world.CreateGameObject("Television")->AddComponent<AdvertisingController>();
    world.RunFrames(1);
    ads->OnTapped();
    EXPECT_EQ(ads->chanelID, 0);
}

}  // namespace
}  // namespace Varnel::Games
