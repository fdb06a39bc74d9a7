/*
 * Drives the prompt, the screen capture and the share texture through real components in a small
 * test world, stepping frames by hand. The prompt tests share a fixture that builds the hub, the
 * view and its button; the other two tests build their own worlds. Results are read from stored
 * preferences, the settings component or the returned texture.
 */
#include "framework/reminders/ScheduleNotifyView.h"

#include <gtest/gtest.h>

#include "framework/hub/VNTools.h"
#include "framework/panels/VNBackButton.h"
#include "framework/reminders/DueRemindersToast.h"
#include "framework/reminders/ImageShareMenu.h"
#include "framework/reminders/ScreenShot.h"
#include "framework/settings/VNGameController.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/testing/TestWorld.h"
#include "platform/render/Renderer.h"
#include "platform/render/Texture.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"

namespace {
using namespace platform;

// Takes the place of the settings screen and counts redraw requests, so a test can tell one redraw
// from none.
struct CountingToggle : IConfigurationView {
    void UpdateSliderPush() override { ++redraws; }
    int redraws = 0;
};

class PromptTest : public ::testing::Test {
  protected:
    PromptTest() : scope(world) {
        auto* hub = world.CreateGameObject("Hub");
        hub->AddComponent<VNTools>();
        settings = hub->AddComponent<VNGameController>();
        back = hub->AddComponent<VNBackButton>();
        auto* object = world.CreateGameObject("Prompt");
        object->AddComponent<ui::RectTransform>();
        auto* group = object->AddComponent<ui::CanvasGroup>();
        auto* confirm = world.CreateGameObject("Confirm", object)->AddComponent<ui::Button>();
        // Kept inactive while the view is added and its fields are set: Awake subscribes to
        // btnConfirm and would skip that if the reference were still empty.
        object->SetActive(false);
        view = object->AddComponent<ScheduleNotifyView>();
        view->_canvas = group;
        view->btnConfirm = confirm;
        view->configurationView = toggle;
        object->SetActive(true);
        world.RunFrames(1);
    }
    // Falls back to -1, so a key that was never written differs from a stored 0 or 1.
    int Pref(const char* key) { return world.prefs().GetInt(key, -1); }

    engine::testing::TestWorld world;
    // Declared after world, so it is built after the world it refers to and destroyed before it.
    engine::World::Scope scope;
    VNGameController* settings = nullptr;
    VNBackButton* back = nullptr;
    ScheduleNotifyView* view = nullptr;
    std::shared_ptr<CountingToggle> toggle = std::make_shared<CountingToggle>();
};

TEST_F(PromptTest, ConfirmingSwitchesPushOnAndRedrawsTheToggle) {
    view->Show();
    EXPECT_EQ(back->TotalOpened(), 1);
    view->btnConfirm->Press();
    EXPECT_TRUE(settings->GetPush());
    EXPECT_EQ(Pref(VNGameController::kGamePush), 1);
    EXPECT_EQ(Pref(ScheduleNotifyView::kScheduleNotify), 1);
    EXPECT_EQ(toggle->redraws, 1);
    EXPECT_FALSE(view->shown());
    EXPECT_EQ(back->TotalOpened(), 0);
}

TEST_F(PromptTest, ClosingByTheBackKeySetsOnlyScheduleNotify) {
    view->Show();
    world.RunFor(0.5f);
    back->ClickReturn();
    world.RunFrames(1);
    EXPECT_FALSE(view->shown());
    EXPECT_EQ(Pref(ScheduleNotifyView::kScheduleNotify), 1);
    // Accepts an absent key (-1) as well as any stored value other than 1, because closing must
    // merely not switch push on.
    EXPECT_NE(Pref(VNGameController::kGamePush), 1);
    EXPECT_EQ(toggle->redraws, 0);
}

TEST(ScreenShot, OneGrabStoresOneCapture) {
    engine::testing::TestWorld world;
    engine::World::Scope scope(world);
    auto* hub = world.CreateGameObject("Hub");
    hub->AddComponent<VNTools>();
    auto* settings = hub->AddComponent<VNGameController>();
    auto* shot = world.CreateGameObject("Camera")->AddComponent<ScreenShot>();
    // Two frames pass with grab still false, so LateUpdate returns early and requests nothing.
    world.RunFrames(2);
    EXPECT_EQ(settings->gameScreenshoot, nullptr) << "nothing without grab";
    shot->grab = true;
    world.RunFrames(1);
    EXPECT_FALSE(shot->grab);
    ASSERT_NE(settings->gameScreenshoot, nullptr);
    auto& screen = world.Service<render::Renderer>().screen();
    EXPECT_EQ(settings->gameScreenshoot->width(), screen.width());
    EXPECT_EQ(settings->gameScreenshoot->height(), screen.height());
    auto first = settings->gameScreenshoot;
    // A repeated capture in these three frames would replace the stored pointer, which the
    // comparison with first would show.
    world.RunFrames(3);
    EXPECT_EQ(settings->gameScreenshoot, first) << "one capture per grab";
}

TEST(ImageShareMenu, AnEmptyTextureOfTheAreaSize) {
    engine::testing::TestWorld world;
    engine::World::Scope scope(world);
    auto* canvas = world.CreateGameObject("Canvas");
    canvas->AddComponent<ui::Canvas>();
    auto* area = world.CreateGameObject("Image", canvas)->AddComponent<ui::RectTransform>();
    // The fractional size shows that the texture size is cut, not rounded: 300.6 gives 300, where
    // rounding would give 301.
    area->Configure({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {300.6f, 200.2f});
    auto* menu = canvas->AddComponent<ImageShareMenu>();
    // Without img there is no area to measure, and the result is null.
    EXPECT_EQ(menu->ScreenTela(), nullptr);
    menu->img = area;
    world.RunFrames(1);
    auto texture = menu->ScreenTela();
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->width(), 300);
    EXPECT_EQ(texture->height(), 200);
    EXPECT_EQ(texture->GetPixel(10, 10).a, 0);
}

}  // namespace
