/*
 * Tests the sign-in panel through its buttons and events, with callbacks that count record starts
 * and loading screens instead of doing them. Choice builds the world, the panel and, on request, a
 * hub with a sign-in service whose failure event a test can raise by hand.
 */
#include "table/waiting/LoginGameAccountView.h"

#include <gtest/gtest.h>

#include "framework/hub/VNTools.h"
#include "framework/services/VNAuth.h"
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

    VNAuth* auth = nullptr;

    explicit Choice(bool connected, bool withAuth = false) {
        // The hub comes before the panel, because the view subscribes to the failure event when it
        // is enabled and skips that if no service exists.
        if (withAuth) {
            auto* hub = world.CreateGameObject("Hub");
            hub->AddComponent<VNTools>();
            auth = hub->AddComponent<VNAuth>();
        }
        view = LoginGameAccountView::Build(*world.CreateGameObject("Canvas"));
        // Set before Show, as opening the panel already asks whether the account is connected.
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
    // The loading screen belongs to the guest press, so the connected path shows none.
    EXPECT_EQ(c.loadings, 0);
    EXPECT_FALSE(c.view->_anonymousButton->interactable());
    EXPECT_FALSE(c.view->_platformButtons[0]->interactable());
}

TEST(LoginGameAccountView, ThePlatformButtonsAreHiddenAndTheGuestButtonStartsOnePlayer) {
    Choice c(false);
    c.view->Show();
    EXPECT_EQ(c.records, 0);
    EXPECT_FALSE(c.view->_platformButtons[0]->gameObject().activeSelf())
        << "a press would lock the guest button";
    c.view->_anonymousButton->onClick.Invoke();
    // The clicked flag stops this second press, so both counts stay at one.
    c.view->_anonymousButton->onClick.Invoke();
    EXPECT_EQ(c.records, 1);
    EXPECT_EQ(c.loadings, 1);
    EXPECT_TRUE(c.view->clicked);
}

TEST(LoginGameAccountView, AFailedSignInLetsTheGuestTryAgain) {
    Choice c(false, /*withAuth=*/true);
    c.view->Show();
    c.view->_anonymousButton->onClick.Invoke();
    ASSERT_TRUE(c.view->clicked);
    EXPECT_FALSE(c.view->_anonymousButton->interactable());
    // The record was started by a callback, yet the view still listens to the service, so raising
    // its event frees the button.
    c.auth->OnSignInFailed.Invoke();
    EXPECT_FALSE(c.view->clicked);
    EXPECT_TRUE(c.view->_anonymousButton->interactable());
    c.view->_anonymousButton->onClick.Invoke();
    // One start from the first press and one from the retry.
    EXPECT_EQ(c.records, 2);
}

}  // namespace
}  // namespace Varnel::Games
