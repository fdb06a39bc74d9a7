/*
 * Checks that asking for a component adds it once and then returns the same one, whether asked
 * through the object or through another of its components.
 */
#include "framework/utils/SceneObjectExtensions.h"

#include <gtest/gtest.h>

#include "platform/engine/testing/TestWorld.h"

using namespace platform::engine;
using platform::engine::testing::TestWorld;
using namespace Varnel::Games;

namespace {
struct Seat : Component {};
struct BotController : Component {};
}  // namespace

TEST(SceneObjectExtensions, GetOrAddComponentAddsOnce) {
    TestWorld world;
    auto* go = world.CreateGameObject("seat");
    auto* seat = go->AddComponent<Seat>();
    auto* bot = SceneObjectExtensions::GetOrAddComponent<BotController>(*go);
    ASSERT_NE(bot, nullptr);
    // Goes from the seat to its object, where the bot added above already exists.
    EXPECT_EQ(SceneObjectExtensions::GetOrAddComponent<BotController>(*seat), bot);
    EXPECT_EQ(go->GetComponents<BotController>().size(), 1u);
    EXPECT_EQ(SceneObjectExtensions::GetOrAddComponent<Seat>(*go), seat);
}
