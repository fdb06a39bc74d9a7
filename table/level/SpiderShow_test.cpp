/*
 * Runs two kinds of spider show in a simulated world and checks when spiders come out, how long
 * they stay and how many are out together. A shared template builds the show, steps the clock
 * frame by frame and turns the changes in each spider's active flag into a list of drops. The
 * tests then compare that list with the delays and periods they expect.
 */
#include "table/level/SpiderShow.h"

#include <gtest/gtest.h>

#include "match/engine/MatchRandom.h"

#include "platform/anim/Animator.h"
#include "platform/assets/Loader.h"
#include "platform/engine/testing/TestWorld.h"
#include "table/level/DarkflorestSpiders.h"
#include "table/level/DungeonSpiders.h"

namespace Varnel::Games {
namespace {

// Ambience draws come from the cosmetic stream: seeded, so every run sees the same draws.
constexpr std::uint64_t kAmbienceSeed = 20261226;

// Both values are in seconds of the world's clock.
struct Drop {
    float at;
    float length;
};

// Every spider drop over `seconds`: when a spider came out and how long it stayed.
template <class Spiders>
std::vector<Drop> Drops(float seconds, int& mostAtOnce) {
    platform::engine::testing::TestWorld world;
    platform::engine::World::Scope scope(world);
    // Seeded before the first frame, because the show draws its delays in Start.
    world.Service<MatchRandom>().Seed(kAmbienceSeed);
    auto* object = world.CreateGameObject("Spiders");
    auto* spiders = object->AddComponent<Spiders>();
    for (int i = 0; i < 3; ++i) {
        auto* spider = world.CreateGameObject("Spider", object);
        auto* animator = spider->AddComponent<platform::anim::Animator>();
        animator->SetController(platform::assets::ControllerLoader().Load("Level/Spider"));
        spiders->spiders.emplace_back(animator);
    }
    std::vector<Drop> drops;
    // A start time for each spider; -1 means it is hidden. The time is set on the first frame it
    // is seen out and cleared when its drop is recorded.
    std::vector<float> since(3, -1);
    mostAtOnce = 0;
    while (world.clock().time() < seconds) {
        world.RunFrames(1);
        int out = 0;
        for (int i = 0; i < 3; ++i) {
            bool shown = spiders->spiders[static_cast<std::size_t>(i)]->gameObject().activeSelf();
            out += shown;
            if (shown && since[i] < 0) since[i] = world.clock().time();
            if (!shown && since[i] >= 0) {
                drops.push_back({since[i], world.clock().time() - since[i]});
                since[i] = -1;
            }
        }
        mostAtOnce = std::max(mostAtOnce, out);
    }
    // A spider still out when the time runs up is not in the list, since a drop is recorded only
    // on hiding.
    return drops;
}

TEST(DungeonSpiders, FirstAfterTwoSecondsThenEveryTenForOnePassOfTheirDrop) {
    int most = 0;
    auto drops = Drops<DungeonSpiders>(100, most);
    // Drops at 2, 12 and so on up to 92 give ten that end within 100 seconds; nine are required,
    // which leaves room for one at the edge.
    ASSERT_GE(drops.size(), 9u);
    EXPECT_NEAR(drops[0].at, 2, 0.05f);
    for (std::size_t i = 0; i < drops.size(); ++i) {
        EXPECT_NEAR(drops[i].at, 2 + 10 * static_cast<float>(i), 0.05f);
        // The drop state is 4 s long.
        EXPECT_NEAR(drops[i].length, 4, 0.1f);
    }
    // A 4-second pass ends well before the next drop 10 seconds later, so two are never out
    // together.
    EXPECT_EQ(most, 1);
}

TEST(DarkflorestSpiders, FirstWithinFiveSecondsThenEveryTwentyFiveToThirty) {
    int most = 0;
    auto drops = Drops<DarkflorestSpiders>(200, most);
    ASSERT_GE(drops.size(), 6u);
    EXPECT_GE(drops[0].at, 1 - 0.05f);
    EXPECT_LE(drops[0].at, 5 + 0.05f);
    // The period is drawn once, so the gap between the first two drops must hold for all later
    // ones.
    float interval = drops[1].at - drops[0].at;
    EXPECT_GE(interval, 25 - 0.05f);
    EXPECT_LE(interval, 30 + 0.05f);
    for (std::size_t i = 2; i < drops.size(); ++i)
        EXPECT_NEAR(drops[i].at - drops[i - 1].at, interval, 0.05f);
    EXPECT_EQ(most, 1);
}

}  // namespace
}  // namespace Varnel::Games
