/*
 * Drives the e-mail panel through its real buttons and checks what reaches the account calls and
 * what the player sees. EmailPanel builds a hub, the login screen and the panel in a test world,
 * replaces both account calls with recorders and runs a frame so that the view has started. The
 * tests then type into the fields, invoke the clicks and compare the recorded calls, the message
 * panel, the toast and the preferences.
 */
#include "menus/LoginAccountView.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/hub/VNTools.h"
#include "framework/panels/MessageView.h"
#include "framework/panels/ToastView.h"
#include "framework/panels/VNMessages.h"
#include "menus/LoginScreens.h"
#include "menus/LoginTexts.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/testing/TestWorld.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Label.h"

namespace {

using platform::engine::testing::TestWorld;
namespace T = LoginTexts;
namespace ui = platform::ui;

// The e-mail panel as the login scene builds it, in a hub with the message panel and the toast;
// the account service's calls are recorded.
struct EmailPanel {
    // The remembered address has to be stored before the frame at the end runs, because the view
    // reads the preference in Start.
    explicit EmailPanel(const std::string& remembered = "") {
        if (!remembered.empty()) world.prefs().SetString(LoginAccountView::kRememberLogin, remembered);
        auto* hub = world.CreateGameObject("Hub");
        hub->AddComponent<VNTools>();
        auto* messages = hub->AddComponent<VNMessages>();
        auto* panel = world.CreateGameObject("Message", hub);
        panel->AddComponent<ui::CanvasGroup>();
        message = panel->AddComponent<MessageView>();
        message->_HeaderText = world.CreateGameObject("Header", panel)->AddComponent<ui::Label>();
        message->_DescText = world.CreateGameObject("Text", panel)->AddComponent<ui::Label>();
        messages->panel = message;
        auto* toastObject = world.CreateGameObject("Toast", hub);
        auto* toastView = toastObject->AddComponent<ToastView>();
        toast = world.CreateGameObject("ToastText", toastObject)->AddComponent<ui::Label>();
        toastView->_DescText = toast;
        messages->toast = toastView;

        auto* canvas = world.CreateGameObject("Canvas");
        canvas->AddComponent<ui::Canvas>();
        // The login screen is built first, since its e-mail button is the one that opens the
        // panel.
        auto screen = LoginScreens::BuildLoginScreen(world, *canvas);
        view = LoginScreens::BuildEmailPanel(world, *canvas, screen.emailEntry);
        // Address and password are joined by a space into one string, so a single comparison
        // covers both values and their order.
        view->signIn = [this](const std::string& e, const std::string& p) { signIns.push_back(e + " " + p); };
        view->recoverPassword = [this](const std::string& e) { recoveries.push_back(e); };
        // Without this frame the clicks would have no listeners and the address box would still be
        // empty.
        world.RunFrames(1);
    }
    void Type(const std::string& email, const std::string& password) {
        view->emailField->setText(email);
        view->passwordField->setText(password);
    }

    // The world is declared before the scope that refers to it, so it is constructed first and
    // destroyed last.
    TestWorld world;
    platform::engine::World::Scope scope{world};
    LoginAccountView* view = nullptr;
    MessageView* message = nullptr;
    ui::Label* toast = nullptr;
    std::vector<std::string> signIns, recoveries;
};

TEST(LoginAccountView, ThePanelOpensWithTheRememberedAddressAndAMaskedPassword) {
    EmailPanel p("ana@example.com");
    EXPECT_FALSE(p.view->IsOpen());
    EXPECT_EQ(p.view->canvasGroup->alpha, 0);
    p.view->openButon->onClick.Invoke();
    EXPECT_TRUE(p.view->IsOpen());
    EXPECT_EQ(p.view->canvasGroup->alpha, 1);
    EXPECT_TRUE(p.view->canvasGroup->blocksRaycasts);
    EXPECT_EQ(p.view->emailField->text(), "ana@example.com");
    p.view->passwordField->setText("segredo");
    // Seven typed letters show as seven asterisks.
    EXPECT_EQ(p.view->passwordField->displayText(), "*******");
    p.view->closeButon[0]->onClick.Invoke();
    EXPECT_FALSE(p.view->IsOpen());
    EXPECT_FALSE(p.view->canvasGroup->interactable);
}

TEST(LoginAccountView, SigningInShowsTheWaitAndHandsOnTheTypedValuesKeepingNothing) {
    EmailPanel p;
    p.Type("bia@example.com", "segredo-forte");
    p.view->loginButton->onClick.Invoke();
    EXPECT_EQ(p.signIns, std::vector<std::string>{"bia@example.com segredo-forte"});
    EXPECT_TRUE(p.message->active);
    EXPECT_EQ(p.message->_HeaderText->text(), T::kConnecting);
    EXPECT_EQ(p.message->_DescText->text(), T::kCheckingData);
    EXPECT_FALSE(p.world.prefs().HasKey(LoginAccountView::kRememberLogin))
        << "the address is remembered once the sign-in completes";
}

struct RecoveryCase {
    const char* address;
    bool sent;
    const char* shown;  // the address as the message shows it
};

TEST(LoginAccountView, ThePasswordResetGoesOutOnlyForAnAddress) {
    // The fourth column of behaviour to watch is the shown text. The 33-character address is cut
    // to its first 20 characters plus an ellipsis, while the quoted one has 18 characters, stays
    // uncut and gets its opening bracket wrapped in tags. The address that starts with an unquoted
    // tag is refused.
    const RecoveryCase cases[] = {
        {"ana@example.com", true, "ana@example.com"},
        {"", false, ""},
        {"ana@example", false, ""},
        {".ana@example.com", false, ""},
        {"<b>ana.maria.silva@example.com", false, ""},
        {"ana.maria.silva.souza@example.com", true, "ana.maria.silva.souz…"},
        {"\"<b>x\"@example.com", true, "\"<noparse><</noparse>b>x\"@example.com"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        // A new panel for each case keeps recorded calls and toast text from carrying over to the
        // next.
        EmailPanel p;
        p.Type(c.address, "");
        p.view->forgotButton->onClick.Invoke();
        EXPECT_EQ(p.recoveries.size(), c.sent ? 1u : 0u);
        if (c.sent) {
            // The recorder must get the full address even where the message shows a cut or escaped
            // one.
            EXPECT_EQ(p.recoveries[0], c.address);
            EXPECT_EQ(p.message->_HeaderText->text(), T::kRecoverPassword);
            EXPECT_EQ(p.message->_DescText->text(), std::string(T::kRecoverySent) + c.shown);
            // The two outcomes exclude each other: a sent request leaves the toast empty, a
            // refused one leaves the message panel closed.
            EXPECT_EQ(p.toast->text(), "");
        } else {
            EXPECT_FALSE(p.message->active);
            EXPECT_EQ(p.toast->text(), T::kInsertValidMail);
        }
    }
}

}  // namespace
