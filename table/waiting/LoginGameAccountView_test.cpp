#include "table/waiting/LoginGameAccountView.h"

#include <gtest/gtest.h>

#include "platform/engine/GameObject.h"
#include "platform/engine/testing/TestWorld.h"
#include "platform/ui/Button.h"

namespace Varnel::Games {
namespace {

using platform::engine::testing::TestWorld;

struct Choice {
    TestWorld world;
    platform::engine::World::Scope scope{world};
    LoginGameAccountView* view = nullptr;
    int records = 0;
    int loadings = 0;

    explicit Choice(bool connected) {
        view = LoginGameAccountView::Build(*world.CreateGameObject("Canvas"));
        view->accountConnected = [connected] { return connected; };
        view->startRecord = [this] { ++records; };
        view->fakeLoading = [this] { ++loadings; };
        world.RunFrames(1);
    }
};

TEST(LoginGameAccountView, AConnectedAccountStartsItsRecordAsThePanelOpens) {
    Choice c(true);
    c.view->Show();
    EXPECT_EQ(c.records, 1);
    EXPECT_EQ(c.loadings, 0);
    EXPECT_FALSE(c.view->_anonymousButton->interactable());
    EXPECT_FALSE(c.view->_platformButtons[0]->interactable());
}

TEST(LoginGameAccountView, TheGuestButtonWorksOnceAndThePlatformButtonOnlyNotesTheClick) {
    Choice c(false);
    c.view->Show();
    EXPECT_EQ(c.records, 0);
    c.view->_platformButtons[0]->onClick.Invoke();
    EXPECT_TRUE(c.view->platformClicked());
    EXPECT_EQ(c.records, 0);
    c.view->_anonymousButton->onClick.Invoke();
    c.view->_anonymousButton->onClick.Invoke();
    EXPECT_EQ(c.records, 1);
    EXPECT_EQ(c.loadings, 1);
}

}  // namespace
}  // namespace Varnel::Games
