/*
 * Checks the rules panel on a real object tree and the wording of the stakes lines. The fixture
 * builds a hub, a canvas and the panel in a test world, then the tests drive the view or press a
 * tab and compare the active flags of the three pages. The stakes test needs no world.
 */
#include "menus/GameModeInfoView.h"

#include <gtest/gtest.h>

#include "framework/hub/VNTools.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/testing/TestWorld.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"

using namespace Varnel::Games;

namespace {

struct Rules : ::testing::Test {
    Rules() : scope(world) {
        world.CreateGameObject("Hub")->AddComponent<VNTools>();
        auto* canvas = world.CreateGameObject("Canvas");
        canvas->AddComponent<platform::ui::Canvas>();
        view = &BuildGameModeInfo(world, *canvas);
        // One frame lets the components' Start run, without which the tab and close buttons have
        // no handlers.
        world.RunFrames(1);
    }
    // A missing object also reads as false, but each page is expected to be true in one case
    // below, so a wrong name still fails.
    bool Page(const char* name) { return world.Find(name) && world.Find(name)->activeSelf(); }
    std::array<bool, 3> Pages() { return {Page("RulesSujo"), Page("RulesLimpo"), Page("RulesMineiro")}; }

    platform::engine::testing::TestWorld world;
    platform::engine::World::Scope scope;
    GameModeInfoView* view = nullptr;
};

TEST_F(Rules, EachVariantShowsOnlyItsOwnPageAndClosingHidesThemAll) {
    struct Case {
        TrucoMode mode;
        std::array<bool, 3> pages;
    };
    const Case cases[] = {
        {TrucoMode::PAULISTA_SUJO, {true, false, false}},
        {TrucoMode::PAULISTA_LIMPO, {false, true, false}},
        {TrucoMode::MINEIRO, {false, false, true}},
        {TrucoMode::NONE, {false, false, false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        view->ShowInfo(c.mode);
        EXPECT_TRUE(view->shown());
        EXPECT_EQ(Pages(), c.pages);
        view->ClosePanel();
        EXPECT_FALSE(view->shown());
        EXPECT_EQ(Pages(), (std::array<bool, 3>{false, false, false}));
    }
}

TEST_F(Rules, ATabTurnsToItsVariantAndOpeningKeepsThePages) {
    view->ShowInfo(TrucoMode::PAULISTA_SUJO);
    world.Find("RulesTabMineiro")->GetComponent<platform::ui::Button>()->Press();
    EXPECT_EQ(Pages(), (std::array<bool, 3>{false, false, true}));
    // Hides through the base call, not ClosePanel, which would clear the pages this test expects
    // to survive.
    view->Hide(false);
    view->OpenPanel();
    EXPECT_EQ(Pages(), (std::array<bool, 3>{false, false, true}));
}

TEST(GameModeStakes, BothLinesKeepTwoBlanksAfterTheColon) {
    EXPECT_EQ(gamemode::WinText(8), "Vencer:  <color=yellow> 8 </color>");
    EXPECT_EQ(gamemode::LossText(-3), "Perder:  <color=red> -3 </color>");
}

}  // namespace
