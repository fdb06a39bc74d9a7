/*
 * Runs the dots at 0.1 s a frame and samples the label once per default cooldown of 0.8 s.
 */
#include "framework/widgets/DotController.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/testing/TestWorld.h"

using platform::engine::World;
using platform::engine::testing::TestWorld;

TEST(DotController, CyclesOneTwoThreeDots) {
    TestWorld world(TestWorld::Settings{.frameDelta = 0.1f});
    World::Scope scope(world);
    auto* go = world.CreateGameObject("Dots");
    auto* dots = go->AddComponent<DotController>();
    dots->_dotText = go->AddComponent<platform::ui::Label>();
    std::vector<std::string> seen;
    // Five samples go past the wrap: the count reaches 4 on the fourth step and falls back to 1.
    for (int step = 0; step < 5; ++step) {
        world.RunFor(0.8f);
        seen.push_back(dots->_dotText->text());
    }
    EXPECT_EQ(seen, (std::vector<std::string>{".", "..", "...", ".", ".."}));
}
