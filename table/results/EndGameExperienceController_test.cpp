/*
 * Runs the experience panel with a real slider in a UI test world: a win that crosses one level,
 * then a loss whose experience exceeds the cap. Expected amounts are taken from the results
 * catalogue instead of being written out, so they follow its level table.
 */
#include "table/results/EndGameExperienceController.h"

#include <gtest/gtest.h>

#include "framework/hub/VNTools.h"
#include "platform/ui/Slider.h"
#include "platform/ui/testing/UiTestWorld.h"
#include "table/results/ResultsCatalogue.h"

namespace Varnel::Games {
namespace {

TEST(EndGameExperience, TheBarFillsThroughTheNextLevelsAndShowsEachLevelUp) {
    platform::ui::testing::UiTestWorld world;
    platform::engine::World::Scope scope(world);
    world.CreateGameObject("Hub")->AddComponent<VNTools>();
    auto* go = world.CreateGameObject("Panel", &world.canvas->gameObject());
    // Inactive while it is wired, because OnEnable subscribes to the slider and would find none if
    // it ran now.
    go->SetActive(false);
    auto* panel = go->AddComponent<EndGameExperienceController>();
    panel->_canvas = go->AddComponent<platform::ui::CanvasGroup>();
    panel->_experienceText = world.CreateGameObject("Won", go)->AddComponent<platform::ui::Label>();
    panel->_playerLevelText = world.CreateGameObject("Level", go)->AddComponent<platform::ui::Label>();
    panel->_statusText = world.CreateGameObject("Status", go)->AddComponent<platform::ui::Label>();
    panel->_sliderExpText = world.CreateGameObject("Bar", go)->AddComponent<platform::ui::Label>();
    auto* bar = world.CreateGameObject("Slider", go);
    panel->slider = bar->AddComponent<SliderAnimVN>();
    panel->slider->_Slider = bar->AddComponent<platform::ui::Slider>();
    go->SetActive(true);

    panel->ResetPanel();
    EXPECT_EQ(panel->_canvas->alpha, 0);
    EXPECT_FALSE(panel->_canvas->interactable);

    auto& catalogue = ResultsCatalogue::Of(world);
    const int need = catalogue.NextLevelExp(4);
    // Five short of level 4's need with 8 won: 5 finish that level and 3 are left for level 5, so
    // the label moves from 4 to 5.
    panel->LoadPlayerInfo(need - 5, 4, 5 + 3, true);
    EXPECT_EQ(panel->_canvas->alpha, 1);
    EXPECT_EQ(panel->_statusText->text(), "Vitória");
    EXPECT_EQ(panel->_experienceText->text(), "+8");
    EXPECT_EQ(panel->_playerLevelText->text(), "4");
    ASSERT_EQ(panel->requiredExp.size(), 5u);
    EXPECT_EQ(panel->requiredExp[0], need);
    // The bar fills over world time, so the level label is final only once the animation ends; the
    // limit turns an endless one into a failure.
    ASSERT_TRUE(world.RunUntil([&] { return !panel->slider->animating(); }, 60));
    EXPECT_EQ(panel->_playerLevelText->text(), "5");

    // More than the next five levels need is capped at their sum.
    panel->LoadPlayerInfo(0, 1, 1000000, false);
    EXPECT_EQ(panel->_statusText->text(), "Derrota");
    int sum = 0;
    // Start level 1 with five levels ahead covers levels 1 to 5, the same range the panel adds up.
    for (int level = 1; level <= 5; ++level) sum += catalogue.NextLevelExp(level);
    EXPECT_EQ(panel->totalWon, sum);
}

}  // namespace
}  // namespace Varnel::Games
