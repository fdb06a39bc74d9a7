/*
 * Tests that the window takes its picture from the hour of the hub's time service, and keeps the
 * old one when the list has no entry for that hour. Each world is built in code, run for two
 * frames and then checked by the sprite on the window.
 */
#include "table/level/OutsideDayTimer.h"

#include <gtest/gtest.h>

#include "match/engine/MatchRandom.h"

#include "framework/hub/IOnlineTime.h"
#include "framework/hub/VNTools.h"
#include "platform/engine/testing/TestWorld.h"
#include "platform/render/Sprite.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/Texture.h"

namespace Varnel::Games {
namespace {

// Ambience draws come from the cosmetic stream: seeded, so every run sees the same draws.
constexpr std::uint64_t kAmbienceSeed = 20261226;

// Takes the place of the online clock: added to the hub object, it answers with whatever `now`
// holds.
class FixedTime : public HubService<IOnlineTime> {
  public:
    DateTime now;
    DateTime GetTime() const override { return now; }
};

TEST(OutsideDayTimer, WindowFollowsTheServerHourAtStart) {
    struct Case {
        int hour, minute;
        int sprite;
    };
    // The first and last minute of each span, so a limit that is off by one hour fails: 16:59 must
    // still give 0 and 17:00 already 1. Night is tried on both sides of midnight.
    const Case cases[] = {{6, 0, 0},  {16, 59, 0}, {17, 0, 1}, {19, 59, 1},
                          {20, 0, 2}, {23, 59, 2}, {0, 0, 2},  {5, 59, 2}};
    for (auto c : cases) {
        SCOPED_TRACE(testing::Message() << c.hour << ":" << c.minute);
        // Each case needs a new world, because the timer reads the hour just once, in Start.
        platform::engine::testing::TestWorld world;
        platform::engine::World::Scope scope(world);
        world.Service<MatchRandom>().Seed(kAmbienceSeed);
        auto* hub = world.CreateGameObject("VNTools");
        hub->AddComponent<VNTools>();
        // Set before any frame runs, so that Start already finds this time.
        hub->AddComponent<FixedTime>()->now = DateTime(2026, 3, 14, c.hour, c.minute, 0);

        auto* window = world.CreateGameObject("Window");
        auto* view = window->AddComponent<platform::render::SpriteRenderer>();
        auto* timer = window->AddComponent<OutsideDayTimer>();
        timer->_outsideSpr = view;
        for (int i = 0; i < 3; ++i)
            timer->_dayTimeList.push_back(
                platform::render::Sprite::Create(platform::render::Texture::Create(i + 1, 1)));
        world.RunFrames(2);
        EXPECT_EQ(view->sprite, timer->_dayTimeList[static_cast<std::size_t>(c.sprite)]);
    }
}

TEST(OutsideDayTimer, ShortListOrNoClockLeavesThePictureAlone) {
    platform::engine::testing::TestWorld world;
    platform::engine::World::Scope scope(world);
    world.Service<MatchRandom>().Seed(kAmbienceSeed);
    auto* window = world.CreateGameObject("Window");
    auto* view = window->AddComponent<platform::render::SpriteRenderer>();
    auto original = platform::render::Sprite::Create(platform::render::Texture::Create(2, 2));
    view->sprite = original;
    auto* timer = window->AddComponent<OutsideDayTimer>();
    timer->_outsideSpr = view;
    // No clock reads as midnight of year 1: the night picture, which is missing here.
    timer->_dayTimeList.push_back(platform::render::Sprite::Create(platform::render::Texture::Create(1, 1)));
    // Hour 0 gives index 2, but the list holds one entry, so the bounds check in Start skips the
    // assignment.
    world.RunFrames(2);
    EXPECT_EQ(view->sprite, original);
}

}  // namespace
}  // namespace Varnel::Games
