/*
 * Checks the toast's timing with a loaded animator controller, and the update panel's filter on
 * the store address. The first test steps the clock through two overlapping messages. The second
 * puts each address in the world's preferences and calls OpenStorePage directly, so it needs no
 * button.
 */
#include "framework/panels/ToastView.h"

#include <gtest/gtest.h>

#include "framework/panels/UpdateGameView.h"
#include "platform/anim/Animator.h"
#include "platform/assets/Loader.h"
#include "platform/engine/testing/TestWorld.h"
#include "platform/ui/Label.h"

namespace {
using namespace platform;

TEST(ToastView, ShowsItselfHidesItselfAndANewMessageStartsItOver) {
    engine::testing::TestWorld world;
    engine::World::Scope scope(world);
    auto* object = world.CreateGameObject("Toast");
    auto* toast = object->AddComponent<ToastView>();
    toast->_DescText = world.CreateGameObject("ToastText", object)->AddComponent<ui::Label>();
    auto* animator = object->AddComponent<anim::Animator>();
    animator->SetController(assets::ControllerLoader().Load("Messages/Toast"));
    // Without a controller there would be no states to check, so the test stops here.
    ASSERT_TRUE(animator->controller());
    toast->_toastAnim = animator;

    toast->ShowMessage("Primeiro");
    world.RunFrames(2);
    EXPECT_EQ(animator->currentStateName(), "Show");
    EXPECT_EQ(toast->_DescText->text(), "Primeiro");
    world.RunFor(1.5f);
    toast->ShowMessage("Segundo");
    // This ends about 3 s after the first message but 1.5 s after the second. Only a restarted
    // clip can still be showing, since the last wait proves that 3 s is enough for one to end.
    world.RunFor(1.5f);
    EXPECT_EQ(animator->currentStateName(), "Show") << "the second message got a clip of its own";
    EXPECT_EQ(toast->_DescText->text(), "Segundo");
    world.RunFor(1.5f);
    EXPECT_EQ(animator->currentStateName(), "Hidden");
}

TEST(UpdateGameView, OpensOnlyAnHttpsStorePage) {
    engine::testing::TestWorld world;
    engine::World::Scope scope(world);
    auto* view = world.CreateGameObject("Update")->AddComponent<UpdateGameView>();
    struct Case {
        const char* url;
        bool opens;
    };
    const Case cases[] = {
        {"", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"https://example.com/app\" --flag", false},
        {"https://example.com/store/app", true},
    };
    // OpenStorePage reads the setting at each call, so one view serves all the cases.
    for (auto& c : cases) {
        world.prefs().SetString(UpdateGameView::kStoreUrlKey, c.url);
        EXPECT_EQ(view->OpenStorePage(), c.opens) << c.url;
        if (c.opens) {
            EXPECT_EQ(view->lastOpened(), c.url);
        }
    }
}

}  // namespace
