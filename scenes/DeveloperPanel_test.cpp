#include "scenes/DeveloperPanel.h"

#include <gtest/gtest.h>

#include "framework/panels/MessageView.h"
#include "framework/panels/VNBackButton.h"
#include "framework/panels/VNMessages.h"
#include "scenes/DeveloperStackPanel.h"
#include "scenes/testing/AppTestWorld.h"

namespace {
using scenes::testing::AppTestWorld;

class DeveloperPanelTest : public ::testing::Test {
  protected:
    DeveloperPanelTest() {
        EXPECT_TRUE(world.ReachScene(TrucoScene::LOGIN));
        world.RunFor(0.5f);  // past the back key's first 0.4 s
        panel = world.FindObjectOfType<DeveloperPanel>();
    }
    int Open() { return VNTools::BackButton()->TotalOpened(); }
    AppTestWorld world;
    DeveloperPanel* panel = nullptr;
};

TEST_F(DeveloperPanelTest, EveryButtonOfTheLayoutHasItsHandler) {
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->unboundActions().empty());
}

TEST_F(DeveloperPanelTest, StackedPanelsCloseByTheBackKeyTopFirstOrAllAtOnce) {
    world.TapOn("Panels");
    EXPECT_EQ(Open(), 3);
    world.Back();
    EXPECT_EQ(Open(), 2);
    EXPECT_FALSE(panel->panels[2]->shown());
    EXPECT_TRUE(panel->panels[1]->shown());
    world.TapOn("Panel2CloseAll");
    world.RunFor(0.3f);
    EXPECT_EQ(Open(), 0);

    // Opened again, each close button still closes its panel once.
    world.TapOn("Panels");
    EXPECT_EQ(Open(), 3);
    world.TapOn("Panel3Close");
    EXPECT_EQ(Open(), 2);
    EXPECT_TRUE(panel->panels[1]->shown());
}

TEST_F(DeveloperPanelTest, AMessageOrAFadeKeepsTapsFromTheShellBelow) {
    world.TapOn("Message");
    auto* message = VNTools::Messages()->panel.Get();
    EXPECT_TRUE(message->active);
    world.TapOn("Fade");  // under the message's shade
    EXPECT_EQ(panel->fade, LoadingType::fadeLoading);
    world.Back();
    EXPECT_FALSE(message->active);
    world.TapOn("Fade");
    EXPECT_EQ(panel->fade, LoadingType::trucoLoading);

    world.TapOn("GoMenu");
    world.RunFrames(2);
    world.TapOn("GoMaster");  // the themed fade is over the screen
    ASSERT_TRUE(world.ReachScene(TrucoScene::MENU));
    world.RunFor(1);
    EXPECT_EQ(world.activeScene(), static_cast<int>(TrucoScene::MENU));
}

TEST_F(DeveloperPanelTest, TheWaitingMessageTurnsIntoAnAnswer) {
    world.TapOn("Waiting");
    auto* message = VNTools::Messages()->panel.Get();
    EXPECT_TRUE(message->loadingAnim->activeSelf());
    world.RunFor(3.1f);
    EXPECT_FALSE(message->loadingAnim->activeSelf());
    EXPECT_TRUE(message->active);
    EXPECT_EQ(Open(), 1);
}

}  // namespace
