/*
 * Checks that one request gives the font to visible and hidden labels alike, logs once and clears
 * itself.
 */
#include "framework/widgets/FixTextFonts.h"

#include <gtest/gtest.h>

#include "platform/engine/Log.h"
#include "platform/engine/testing/TestWorld.h"
#include "platform/ui/Label.h"

using platform::engine::World;
using platform::engine::testing::TestWorld;

TEST(FixTextFonts, GivesEveryLabelTheFontOnce) {
    TestWorld world;
    World::Scope scope(world);
    auto* a = world.CreateGameObject("a")->AddComponent<platform::ui::Label>();
    auto* hidden = world.CreateGameObject("hidden");
    auto* b = world.CreateGameObject("b", hidden)->AddComponent<platform::ui::Label>();
    // Label b now sits under an inactive object and must still be found.
    hidden->SetActive(false);
    auto* tool = world.CreateGameObject("tool")->AddComponent<FixTextFonts>();
    auto base = platform::render::Font::Default();
    if (!base) GTEST_SKIP() << "no fonts installed";
    // A second load of the default font's files should give a distinct object; the check below
    // confirms it, so later equality proves a change.
    tool->TextFont = platform::render::Font::Load(base->files());
    ASSERT_NE(tool->TextFont, nullptr);
    ASSERT_NE(a->font(), tool->TextFont);
    world.RunFrames(1);
    platform::engine::LogCapture log;
    tool->run = true;
    // The second frame would log again if run were not reset by the first.
    world.RunFrames(2);
    EXPECT_FALSE(tool->run);
    EXPECT_EQ(a->font(), tool->TextFont);
    EXPECT_EQ(b->font(), tool->TextFont);
    EXPECT_EQ(log.Count(platform::engine::LogLevel::Error), 1);
    EXPECT_TRUE(log.Contains("completed"));
}
