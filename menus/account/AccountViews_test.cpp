/*
 * Checks the account panel end to end: the views are built from their layout in a test world, over
 * a scripted account service that records its calls. AccountPanel assembles this and starts it
 * with one frame; a test then opens the panel, types, presses and lets frames pass until the
 * answers have arrived. Outcomes have to be scripted before the press that uses them, and what is
 * asserted between a press and Drain is the state while the request is out. The two-step changes
 * share one table shape, so a failed step is checked for its text and for what it left untouched.
 */
#include "menus/account/AccountViews.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "framework/hub/HubService.h"
#include "framework/hub/IBannerAds.h"
#include "framework/hub/VNTools.h"
#include "framework/panels/LoadingView.h"
#include "framework/panels/MessageView.h"
#include "framework/panels/ToastView.h"
#include "framework/panels/VNMessages.h"
#include "framework/popup/AlarmView.h"
#include "framework/services/VNAnalytics.h"
#include "framework/services/VNAuth.h"
#include "framework/services/VNDataBase.h"
#include "framework/settings/VNGameController.h"
#include "framework/widgets/ScreenTheme.h"
#include "menus/account/AccountScreens.h"
#include "menus/account/AccountTexts.h"
#include "menus/account/testing/ScriptedAuth.h"
#include "platform/backend/Analytics.h"
#include "platform/backend/Backend.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/testing/TestWorld.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Label.h"
#include "progression/menu/IMainTopView.h"

namespace {

namespace T = AccountTexts;
namespace ui = platform::ui;
using AccountTesting::Outcome;
using AccountTesting::ScriptedAuth;
using platform::backend::UserInfo;
using platform::engine::testing::TestWorld;

// The top bar's title stack as the account panel pushes and pops it.
class TitleStack : public HubService<IMainTopView> {
  public:
    std::vector<std::string> titles;
    // Counts pops on an empty stack, which the size of titles alone could not reveal: one pop too
    // many leaves it just as empty as a matched one.
    int underflows = 0;
    void ShowPanel(const std::string& title, HeaderAlign, bool) override { titles.push_back(title); }
    void HidePanel(bool) override {
        if (titles.empty())
            ++underflows;
        else
            titles.pop_back();
    }
};

// Logs the banner's calls in order, so a test can compare the whole sequence and not just the last
// state.
class Banner : public HubService<IBannerAds> {
  public:
    std::vector<std::string> calls;
    void Show(platform::ads::AdPosition position) override {
        // Anything other than Bottom is logged as Show Center, so a wrong position fails the
        // comparison.
        calls.push_back(position == platform::ads::AdPosition::Bottom ? "Show Bottom" : "Show Center");
    }
    void Hide() override { calls.push_back("Hide"); }
    void CheckBannerDisplayed(ui::Canvas&) override {}
};

// Leaves the anonymous flag at its default; Linked builds on this and has to clear it.
UserInfo Anonymous() {
    UserInfo info;
    info.uid = "u1";
    return info;
}
// The argument is the one difference between the two linked accounts, and it decides between the
// verification panel and the home.
UserInfo Linked(bool verified) {
    UserInfo info = Anonymous();
    info.anonymous = false;
    info.email = "ana@example.com";
    info.emailVerified = verified;
    info.providerIds = {"email"};
    return info;
}

// The account panel as the menu builds it, in a hub with the message panel, the toast, the loading
// overlay and analytics, over an account service that ends each call as scripted.
struct AccountPanel {
    // Builds hub, service and screen in the order they depend on one another. With signedIn false
    // nobody is signed in, and the user argument is not used.
    explicit AccountPanel(const UserInfo& user, bool signedIn = true) {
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
        auto* loadObject = world.CreateGameObject("Loading", hub);
        load = loadObject->AddComponent<LoadingView>();
        load->_canvas = loadObject->AddComponent<ui::CanvasGroup>();
        messages->load = load;
        db = hub->AddComponent<VNDataBase>();
        analytics = hub->AddComponent<VNAnalytics>();
        titles = hub->AddComponent<TitleStack>();
        banner = hub->AddComponent<Banner>();
        auth = hub->AddComponent<VNAuth>();
        service = std::make_shared<ScriptedAuth>(platform::backend::Backend::Of(world).dispatcher());
        // Signed in before the first frame, because AccountView::Start reads the user for the
        // badge.
        if (signedIn) service->SignInAs(user);
        auth->auth = service;

        auto* canvas = world.CreateGameObject("Canvas");
        canvas->AddComponent<ui::Canvas>();
        view = AccountScreens::Build(world, *canvas);
        badge = world.CreateGameObject("Badge", canvas)->AddComponent<AlarmView>();
        // Set before the first frame, so that AccountView::Start finds the badge and gives it its
        // first state.
        view->_alarmView = badge;
        link = view->_ConnectAccountView.Get();
        verify = view->_VerifyAccount.Get();
        info = view->_InfoAccountView.Get();
        box = verify->_ConfirmMail.Get();
        password = info->_ChangePasswordObj->GetComponent<ChancePasswordView>();
        mail = info->_ChangeEmailObj->GetComponent<ChangeMailView>();
        leave = info->_LoggoutPanelObj->GetComponent<ConfirmLeaveGameView>();
        remove = info->_DeletePanelObj->GetComponent<DeleteAccountView>();
        // One frame lets the components start: until then their buttons are not wired and the
        // badge is not set.
        world.RunFrames(1);
    }
    void Open() {
        view->OpenPanel();
        world.RunFrames(1);
    }
    // Lets the scripted answers and what they chain arrive.
    void Drain() { world.RunFrames(4); }
    static void Type(const platform::engine::Ref<ui::InputField>& field, const std::string& text) {
        field->setText(text);
    }
    // Fires the button's event directly, without a pointer or raycast, so a press does not depend
    // on what a canvas group lets through.
    static void Press(const platform::engine::Ref<ui::Button>& button) { button->onClick.Invoke(); }
    // A sub-panel's tab: its parts wire themselves when first shown, a frame before the next tap.
    void Tab(const platform::engine::Ref<ui::Button>& button) {
        Press(button);
        world.RunFrames(1);
    }
    // Reads the event log of the local analytics and counts the lines naming the event. The quotes
    // in the search keep a longer event name from matching; if the file cannot be opened, the loop
    // body does not run and the count is 0.
    int Registrations() const {
        std::ifstream in(world.persistentDataPath() / platform::backend::LocalAnalytics::kFileName);
        std::string line;
        int n = 0;
        while (std::getline(in, line))
            if (line.find("\"account_registered\"") != std::string::npos) ++n;
        return n;
    }
    // The one sub-panel shown, by name.
    std::string Shown() const {
        // Appends the name of each open panel, so two open at once read as linkverify and fail the
        // comparison with a single name.
        std::string shown;
        if (link->IsOpen()) shown += "link";
        if (verify->IsOpen()) shown += "verify";
        if (info->IsOpen()) shown += "home";
        return shown;
    }

    // Declared first, so it is built before the members that use it and destroyed after them;
    // scope binds to it and has to come later.
    TestWorld world;
    platform::engine::World::Scope scope{world};
    std::shared_ptr<ScriptedAuth> service;
    // The plain pointers from here on refer to components that live in world; the fixture does not
    // own them.
    VNAuth* auth = nullptr;
    VNAnalytics* analytics = nullptr;
    VNDataBase* db = nullptr;
    MessageView* message = nullptr;
    ui::Label* toast = nullptr;
    LoadingView* load = nullptr;
    TitleStack* titles = nullptr;
    Banner* banner = nullptr;
    AlarmView* badge = nullptr;
    AccountView* view = nullptr;
    ConnectAccountView* link = nullptr;
    VerifiyAccountView* verify = nullptr;
    InfoAccountView* info = nullptr;
    ConfirmMail* box = nullptr;
    ChancePasswordView* password = nullptr;
    ChangeMailView* mail = nullptr;
    ConfirmLeaveGameView* leave = nullptr;
    DeleteAccountView* remove = nullptr;
};

TEST(AccountView, EachStateOpensItsPanelAndClosingPutsEverythingBack) {
    const struct {
        const char* name;
        UserInfo user;
        const char* shown;
        float slider;
        bool badge;
    } cases[] = {
        {"anonymous", Anonymous(), "link", 0, true},
        {"linked, unverified", Linked(false), "verify", 1, true},
        {"verified", Linked(true), "home", 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AccountPanel p(c.user);
        // Starts the slider at 1 so that the anonymous case proves the panel sets it: 1 must
        // become 0. In the two linked cases it is expected to read 1.
        p.view->SetSlider(1);
        EXPECT_EQ(p.badge->gameObject().activeSelf(), c.badge) << "the badge from the start";
        p.Open();
        EXPECT_EQ(p.Shown(), c.shown);
        EXPECT_EQ(p.view->slider(), c.slider);
        EXPECT_EQ(p.titles->titles.size(), 1u);
        EXPECT_EQ(p.banner->calls, std::vector<std::string>{"Hide"});
        p.Press(p.view->_CloseButtons[0]);
        p.world.RunFrames(1);
        EXPECT_EQ(p.Shown(), "");
        EXPECT_TRUE(p.titles->titles.empty());
        // An empty stack and no underflow together show that pushes and pops matched.
        EXPECT_EQ(p.titles->underflows, 0);
        EXPECT_EQ(p.banner->calls, (std::vector<std::string>{"Hide", "Show Bottom"}));
        EXPECT_EQ(p.badge->gameObject().activeSelf(), c.badge);
    }
}

TEST(ConnectAccountView, ARefusedLinkSaysWhyAndSendsNothing) {
    // Each row breaks one rule: no address, no dot in the domain, a leading dot, two dots in a
    // row, a one-letter ending, and last a good address without a password.
    const struct {
        const char *address, *password;
    } cases[] = {{"", "segredo"},
                 {"ana@example", "segredo"},
                 {".ana@example.com", "segredo"},
                 {"ana..b@example.com", "segredo"},
                 {"ana@example.c", "segredo"},
                 {"ana@example.com", ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.address) + " / " + c.password);
        AccountPanel p(Anonymous());
        p.Open();
        p.Type(p.link->_emailInput, c.address);
        p.Type(p.link->_passwordInput, c.password);
        p.Press(p.link->_ReggisterButton);
        p.Drain();
        EXPECT_EQ(p.toast->text(), T::kInsertValidMail);
        EXPECT_EQ(p.service->Count("Link"), 0);
        EXPECT_FALSE(p.message->active);
        EXPECT_EQ(p.Shown(), "link");
    }
}

TEST(ConnectAccountView, AGoodLinkShowsTheVerificationPanelAndIsLoggedOnce) {
    AccountPanel p(Anonymous());
    p.Open();
    p.Type(p.link->_emailInput, "ana@example.com");
    p.Type(p.link->_passwordInput, "abc");  // short: the service's own rules judge it
    p.Press(p.link->_ReggisterButton);
    // Read before another frame runs: the waiting message has to be up at once, not when the
    // answer comes.
    EXPECT_TRUE(p.message->active);
    EXPECT_EQ(p.message->_HeaderText->text(), T::kRegisterHeader);
    EXPECT_EQ(p.message->_DescText->text(), T::kCheckingData);
    p.Press(p.link->_ReggisterButton);  // a second press while it goes out
    p.Drain();
    // The link is the first recorded call, as the verification watch with its reloads starts after
    // it.
    EXPECT_EQ(p.service->calls.front(), "Link ana@example.com abc");
    EXPECT_EQ(p.service->Count("Link"), 1);
    EXPECT_EQ(p.Registrations(), 1);
    EXPECT_EQ(p.message->_DescText->text(), T::kRegistered);
    EXPECT_EQ(p.Shown(), "verify");
    EXPECT_EQ(p.view->slider(), 1);
    EXPECT_EQ(p.titles->titles.size(), 1u) << "the verification title replaces the link panel's";
    EXPECT_EQ(p.verify->_emailInput->text(), "ana@example.com");
    EXPECT_EQ(p.world.prefs().GetString(VNAuth::kRememberLogin), "ana@example.com");
    EXPECT_FALSE(p.world.prefs().HasKey("RememberPass"));
    EXPECT_TRUE(p.link->change);
    p.view->ClosePanel();
    p.world.RunFrames(1);
    EXPECT_FALSE(p.link->change);
    EXPECT_TRUE(p.titles->titles.empty());
    EXPECT_EQ(p.Registrations(), 1);
}

TEST(ConnectAccountView, ALinkTheServiceRefusesKeepsThePanelAndItsInputs) {
    AccountPanel p(Anonymous());
    // Scripted before opening, so the press below meets a refusal instead of the completion seen
    // in the test above.
    p.service->Script("Link", Outcome::Fails, platform::backend::AuthError::EmailAlreadyInUse);
    p.Open();
    p.Type(p.link->_emailInput, "ana@example.com");
    p.Type(p.link->_passwordInput, "segredo");
    p.Press(p.link->_ReggisterButton);
    p.Drain();
    EXPECT_EQ(p.Shown(), "link");
    EXPECT_EQ(p.link->_emailInput->text(), "ana@example.com");
    // A completed link empties the password field; a refusal keeps it, so the player can correct
    // just what was wrong.
    EXPECT_EQ(p.link->_passwordInput->text(), "segredo");
    EXPECT_EQ(p.Registrations(), 0);
    EXPECT_FALSE(p.link->sending()) << "the player may try again";
}

TEST(ConnectAccountView, CancelEmptiesTheInputsAndCloses) {
    AccountPanel p(Anonymous());
    // Raised first, so the check at the end shows that Cancel lowered it.
    p.db->popUpReggister = true;
    p.Open();
    p.Type(p.link->_emailInput, "ana@example.com");
    p.Type(p.link->_passwordInput, "segredo");
    p.Press(p.link->_CancelButton);
    p.world.RunFrames(1);
    EXPECT_EQ(p.link->_emailInput->text(), "");
    EXPECT_EQ(p.link->_passwordInput->text(), "");
    EXPECT_FALSE(p.view->shown());
    EXPECT_FALSE(p.db->popUpReggister);
}

TEST(VerifiyAccountView, ContinueWaitsForTheServiceToReportTheAddressConfirmed) {
    AccountPanel p(Linked(false));
    p.Open();
    EXPECT_FALSE(p.verify->_ContinueButton->interactable());
    // Six seconds cover the ask made at opening and at least one more round, and unconfirmed
    // answers must leave the button inert.
    p.world.RunFor(VerifiyAccountView::kReloadSeconds * 2);
    EXPECT_FALSE(p.verify->_ContinueButton->interactable());
    EXPECT_GE(p.service->Count("Reload"), 2);

    p.service->verifiedOnReload = true;
    // At most 3 seconds remain until the next round; the extra half second leaves room for its
    // answer.
    p.world.RunFor(VerifiyAccountView::kReloadSeconds + 0.5f);
    EXPECT_TRUE(p.verify->_ContinueButton->interactable());

    p.Press(p.verify->_ContinueButton);
    // No frame runs in between: the overlay goes up and down within the press itself.
    EXPECT_FALSE(p.load->shown()) << "the overlay the continue showed goes with the panel";
    p.world.RunFrames(1);
    EXPECT_FALSE(p.view->shown());
    EXPECT_EQ(p.info->_emailInput->text(), "ana@example.com");

    // Reopened: the home now, and the badge gone.
    p.Open();
    // The reload that enabled Continue also changed the user, so the same account now opens at the
    // home.
    EXPECT_EQ(p.Shown(), "home");
    EXPECT_FALSE(p.badge->gameObject().activeSelf());
}

TEST(VerifiyAccountView, ContinueIsInertAtEveryOpeningAndTheWatchStopsWhenClosed) {
    AccountPanel p(Linked(false));
    p.service->verifiedOnReload = true;
    p.Open();
    // A few frames are enough, because the watch asks right at the opening and not after its first
    // wait.
    p.Drain();
    EXPECT_TRUE(p.verify->_ContinueButton->interactable());
    p.view->ClosePanel();
    p.world.RunFrames(1);
    const int reloads = p.service->Count("Reload");
    // Nine seconds would hold about three more rounds if the watch were still running.
    p.world.RunFor(VerifiyAccountView::kReloadSeconds * 3);
    EXPECT_EQ(p.service->Count("Reload"), reloads);
    // The reload above left the user verified. Signing in afresh as unverified makes the next
    // opening show this panel again, where Continue must have gone back to inert.
    p.service->SignInAs(Linked(false));
    p.service->verifiedOnReload = false;
    p.Open();
    EXPECT_FALSE(p.verify->_ContinueButton->interactable());
}

TEST(VerifiyAccountView, WithoutAUserTheRememberedAddressShowsAndResendAsksAgain) {
    AccountPanel p(Linked(false));
    p.world.prefs().SetString(VNAuth::kRememberLogin, "lembrado@example.com");
    // The sub-panel is opened directly. The first opening shows the user's own address, so the
    // second one, after the sign-out, has to replace it with the remembered one.
    p.verify->OpenPanel();
    p.service->SignOut();
    p.verify->OpenPanel();
    EXPECT_EQ(p.verify->_emailInput->text(), "lembrado@example.com");

    // A second fixture with its own world; locals are destroyed in reverse, so q and its scope end
    // before those of p.
    AccountPanel q(Linked(false));
    q.Open();
    q.Press(q.verify->_ResendValidationButton);
    q.Drain();
    EXPECT_EQ(q.toast->text(), T::kResent);
    EXPECT_EQ(q.service->Count("SendEmailVerification ana@example.com"), 1);
}

TEST(ConfirmMail, TheBoxOffersTheCorrectionOnNo) {
    AccountPanel p(Linked(false));
    p.Open();
    EXPECT_FALSE(p.box->gameObject().activeSelf());
    // The press activates the box, and the frame after it lets the box wire its buttons before the
    // next press.
    p.Press(p.verify->_CorrectEmail);
    p.world.RunFrames(1);
    EXPECT_TRUE(p.box->gameObject().activeSelf());
    EXPECT_EQ(p.box->_inputMail->text(), "ana@example.com");
    EXPECT_EQ(p.box->_textButtonYes->text(), T::kYes);
    EXPECT_FALSE(p.box->_inputNewMail->gameObject().activeSelf());
    EXPECT_FALSE(p.box->_updateButton->gameObject().activeSelf());
    p.Press(p.box->_noButton);
    EXPECT_EQ(p.box->_textButtonYes->text(), T::kClose);
    EXPECT_FALSE(p.box->_noButton->gameObject().activeSelf());
    EXPECT_TRUE(p.box->_updateButton->gameObject().activeSelf());
    EXPECT_TRUE(p.box->_inputNewMail->gameObject().activeSelf());
    EXPECT_EQ(p.box->_inputPassword->contentType, ui::InputField::ContentType::Password);
    // Typed but not sent: closing must drop it, which the reopened box shows further down.
    p.Type(p.box->_inputNewMail, "bia@example.com");
    p.Press(p.box->_yesButton);
    p.world.RunFrames(1);
    EXPECT_FALSE(p.box->gameObject().activeSelf());
    p.Press(p.verify->_CorrectEmail);
    p.world.RunFrames(1);
    EXPECT_EQ(p.box->_inputNewMail->text(), "") << "the box comes back empty";
    EXPECT_EQ(p.box->_textButtonYes->text(), T::kYes);
}

// One way a two-step change can end: the outcome of each step, what the player reads and whether
// the change went out.
struct ChainCase {
    const char* name;
    Outcome reauth;
    // Has no effect when reauth does not complete, since the second step is then not started.
    Outcome change;
    std::string toast;
    bool changed;
};

TEST(ConfirmMail, EachStepOfTheCorrectionEndsWithItsText) {
    // The scripts below name no error of their own; a failing step is expected to end with the
    // wrong-password error. In this box its text follows a failed change but not a failed
    // reauthentication, which has a fixed text.
    const std::string reason =
        platform::backend::AuthErrorText(static_cast<int>(platform::backend::AuthError::WrongPassword));
    const ChainCase cases[] = {
        {"reauthentication cancelled", Outcome::Cancelled, Outcome::Completes, T::kCancelled, false},
        {"reauthentication failed", Outcome::Fails, Outcome::Completes, T::kReauthError, false},
        {"change cancelled", Outcome::Completes, Outcome::Cancelled, T::kMailUpdateCancelled, false},
        {"change failed", Outcome::Completes, Outcome::Fails, T::kMailUpdateError + reason, false},
        {"done", Outcome::Completes, Outcome::Completes, T::kMailUpdated, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AccountPanel p(Linked(false));
        // Stored up front, so that an unfinished change can be seen to have left it alone.
        p.world.prefs().SetString(VNAuth::kRememberLogin, "ana@example.com");
        p.service->Script("Reauthenticate", c.reauth);
        p.service->Script("UpdateEmail", c.change);
        p.Open();
        p.Press(p.verify->_CorrectEmail);
        p.world.RunFrames(1);
        // Has to come before the typing: NoButton reveals the two inputs and empties them, so
        // anything typed earlier would be lost.
        p.Press(p.box->_noButton);
        p.Type(p.box->_inputNewMail, "bia@example.com");
        p.Type(p.box->_inputPassword, "segredo");
        p.Press(p.box->_updateButton);
        EXPECT_EQ(p.message->_HeaderText->text(), T::kChangeMailHeader);
        p.Drain();
        EXPECT_EQ(p.toast->text(), c.toast);
        EXPECT_FALSE(p.message->active);
        // Index 1, because the watch already made the first call, a reload, when the panel opened.
        EXPECT_EQ(p.service->calls[1], "Reauthenticate ana@example.com segredo");
        EXPECT_EQ(p.service->Count("UpdateEmail"), c.reauth == Outcome::Completes ? 1 : 0);
        EXPECT_EQ(p.world.prefs().GetString(VNAuth::kRememberLogin),
                  c.changed ? "bia@example.com" : "ana@example.com");
        EXPECT_EQ(p.verify->_emailInput->text(), c.changed ? "bia@example.com" : "ana@example.com");
        EXPECT_EQ(p.service->Count("SendEmailVerification bia@example.com"), c.changed ? 1 : 0);
        // The box closes on success and otherwise stays, keeping the player at the form for
        // another try.
        EXPECT_EQ(p.box->gameObject().activeSelf(), !c.changed);
        EXPECT_EQ(p.Shown(), "verify") << "the state stays: linked, unverified";
    }
}

TEST(ConfirmMail, ARefusedNewAddressSendsNothing) {
    for (const char* address : {"", "bia@example"}) {
        SCOPED_TRACE(address);
        AccountPanel p(Linked(false));
        p.Open();
        p.Press(p.verify->_CorrectEmail);
        p.world.RunFrames(1);
        p.Press(p.box->_noButton);
        p.Type(p.box->_inputNewMail, address);
        // Given a password, so that the address alone is the reason for the refusal.
        p.Type(p.box->_inputPassword, "segredo");
        p.Press(p.box->_updateButton);
        p.Drain();
        // The first character tells the two rows apart: an empty address has a text of its own, a
        // malformed one gets the general text.
        EXPECT_EQ(p.toast->text(), *address ? T::kInsertValidMail : T::kEmptyMail);
        EXPECT_EQ(p.service->Count("Reauthenticate"), 0);
        EXPECT_FALSE(p.message->active);
    }
}

TEST(InfoAccountView, EachButtonShowsExactlyItsSubPanel) {
    AccountPanel p(Linked(true));
    p.Open();
    // 1 is the home, and 2 to 5 are the sub-panels in the order of the table below.
    EXPECT_EQ(p.info->shownPanel(), 1);
    EXPECT_EQ(p.info->_emailInput->text(), "ana@example.com");
    EXPECT_FALSE(p.info->_emailInput->interactable()) << "read-only";
    // Each sub-panel is followed by its own home button, so the next row starts from the home and
    // all four ways back are tested.
    const struct {
        platform::engine::Ref<ui::Button> button;
        int shown;
    } cases[] = {{p.info->_ChangePassword, 2}, {p.info->_Home[0], 1},       {p.info->_ChangeEmail, 3},
                 {p.info->_Home[1], 1},        {p.info->_LoggoutButton, 4}, {p.info->_Home[2], 1},
                 {p.info->_DeleteButton, 5},   {p.info->_Home[3], 1}};
    for (const auto& c : cases) {
        p.Press(c.button);
        EXPECT_EQ(p.info->shownPanel(), c.shown);
    }
    // A number without a panel leaves none shown, which reads back as 0.
    p.info->ControllerPanel(9);
    EXPECT_EQ(p.info->shownPanel(), 0);
    p.view->ClosePanel();
    p.world.RunFrames(1);
    p.Open();
    EXPECT_EQ(p.info->shownPanel(), 1) << "every opening starts at the home";
}

TEST(InfoAccountView, TheResetMailIsSaidSentWhateverTheOutcome) {
    AccountPanel p(Linked(true));
    // The request is made to fail, and the message is read before the answer can arrive, so the
    // text cannot depend on the outcome.
    p.service->Script("Reset", Outcome::Fails);
    p.Open();
    p.Press(p.info->_changePasswordButton);
    EXPECT_EQ(p.message->_HeaderText->text(), T::kRecoverHeader);
    EXPECT_EQ(p.message->_DescText->text(), T::kRecoverSent);
    p.Drain();
    EXPECT_EQ(p.service->Count("Reset ana@example.com"), 1);
}

TEST(ChancePasswordView, ARuleRefusalSendsNothing) {
    AccountPanel p(Linked(true));
    p.Open();
    p.Tab(p.info->_ChangePassword);
    p.Type(p.password->_Passrword, "velha1");
    // The two new entries match and the old one is filled, which leaves the length to be refused:
    // five letters here, against the seven of novinha that pass in the next test.
    p.Type(p.password->_NewPassrword, "abcde");
    p.Type(p.password->_ConfirmNewPassrword, "abcde");
    p.Press(p.password->_ButtonNewPassword);
    p.Drain();
    EXPECT_EQ(p.toast->text(), T::kPasswordTooShort);
    EXPECT_EQ(p.service->Count("Reauthenticate"), 0);
    EXPECT_FALSE(p.message->active);
}

TEST(ChancePasswordView, EachStepOfThePasswordChangeEndsWithItsText) {
    // Here a failed reauthentication also carries the reason, unlike in the correction box.
    const std::string reason =
        platform::backend::AuthErrorText(static_cast<int>(platform::backend::AuthError::WrongPassword));
    const ChainCase cases[] = {
        {"reauthentication cancelled", Outcome::Cancelled, Outcome::Completes, T::kReauthCancelled, false},
        {"reauthentication failed", Outcome::Fails, Outcome::Completes, T::kReauthFailed + reason, false},
        {"change cancelled", Outcome::Completes, Outcome::Cancelled, T::kPasswordUpdateCancelled, false},
        {"change failed", Outcome::Completes, Outcome::Fails, T::kPasswordUpdateError + reason, false},
        {"done", Outcome::Completes, Outcome::Completes, T::kPasswordUpdated, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AccountPanel p(Linked(true));
        p.service->Script("Reauthenticate", c.reauth);
        p.service->Script("UpdatePassword", c.change);
        p.Open();
        p.Tab(p.info->_ChangePassword);
        p.Type(p.password->_Passrword, "velha1");
        p.Type(p.password->_NewPassrword, "novinha");
        p.Type(p.password->_ConfirmNewPassrword, "novinha");
        p.Press(p.password->_ButtonNewPassword);
        EXPECT_EQ(p.message->_HeaderText->text(), T::kChangePasswordHeader);
        EXPECT_EQ(p.message->_DescText->text(), T::kChecking);
        p.Drain();
        EXPECT_EQ(p.toast->text(), c.toast);
        EXPECT_FALSE(p.message->active);
        EXPECT_EQ(p.service->Count("Reauthenticate ana@example.com velha1"), 1);
        // The new password goes out only once the old one has been accepted.
        EXPECT_EQ(p.service->Count("UpdatePassword novinha"), c.reauth == Outcome::Completes ? 1 : 0);
        // Success empties the fields, while a failure keeps them so that the player need not type
        // them again.
        EXPECT_EQ(p.password->_NewPassrword->text(), c.changed ? "" : "novinha");
        EXPECT_EQ(p.password->_Passrword->text(), c.changed ? "" : "velha1");
        // A change returns to the home, 1; an unfinished one stays on the password sub-panel, 2.
        EXPECT_EQ(p.info->shownPanel(), c.changed ? 1 : 2);
        EXPECT_FALSE(p.world.prefs().HasKey("RememberPass")) << "no password is kept";
    }
}

TEST(ChangeMailView, EachStepOfTheAddressChangeEndsWithItsText) {
    const std::string reason =
        platform::backend::AuthErrorText(static_cast<int>(platform::backend::AuthError::WrongPassword));
    const ChainCase cases[] = {
        {"reauthentication cancelled", Outcome::Cancelled, Outcome::Completes, T::kReauthCancelled, false},
        {"reauthentication failed", Outcome::Fails, Outcome::Completes, T::kReauthFailed + reason, false},
        {"change cancelled", Outcome::Completes, Outcome::Cancelled, T::kMailUpdateCancelled, false},
        {"change failed", Outcome::Completes, Outcome::Fails, T::kMailUpdateError + reason, false},
        {"done", Outcome::Completes, Outcome::Completes, T::kMailSent, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AccountPanel p(Linked(true));
        p.world.prefs().SetString(VNAuth::kRememberLogin, "ana@example.com");
        p.service->Script("Reauthenticate", c.reauth);
        p.service->Script("UpdateEmail", c.change);
        p.Open();
        p.Tab(p.info->_ChangeEmail);
        p.Type(p.mail->_InputPassword, "segredo");
        p.Type(p.mail->_InputMail, "bia@example.com");
        p.Type(p.mail->_InputConfirmMail, "bia@example.com");
        p.Press(p.mail->_ChangeMail);
        EXPECT_EQ(p.message->_HeaderText->text(), T::kChangeEmailHeader);
        p.Drain();
        EXPECT_EQ(p.toast->text(), c.toast);
        EXPECT_FALSE(p.message->active);
        EXPECT_EQ(p.service->Count("Reauthenticate ana@example.com segredo"), 1);
        EXPECT_EQ(p.world.prefs().GetString(VNAuth::kRememberLogin),
                  c.changed ? "bia@example.com" : "ana@example.com");
        EXPECT_EQ(p.service->Count("SendEmailVerification bia@example.com"), c.changed ? 1 : 0);
        // As with the password, an unfinished change keeps what was typed.
        EXPECT_EQ(p.mail->_InputMail->text(), c.changed ? "" : "bia@example.com");
        EXPECT_EQ(p.info->IsOpen(), !c.changed) << "the home goes for the rest of this opening";
        if (c.changed) {
            // The home is closed by now, yet its address field must already hold the new one.
            EXPECT_EQ(p.info->_emailInput->text(), "bia@example.com");
            p.view->ClosePanel();
            p.world.RunFrames(1);
            p.Open();
            // A changed address is unconfirmed again, so the account that opened at the home now
            // opens at the verification panel.
            EXPECT_EQ(p.Shown(), "verify");
            EXPECT_EQ(p.verify->_emailInput->text(), "bia@example.com");
        }
    }
}

TEST(ChangeMailView, ARuleRefusalSendsNothing) {
    AccountPanel p(Linked(true));
    p.Open();
    p.Tab(p.info->_ChangeEmail);
    p.Type(p.mail->_InputPassword, "segredo");
    p.Type(p.mail->_InputMail, "bia@example.com");
    // One letter apart from the address above, so both are well formed and the mismatch alone is
    // refused.
    p.Type(p.mail->_InputConfirmMail, "bea@example.com");
    p.Press(p.mail->_ChangeMail);
    p.Drain();
    EXPECT_EQ(p.toast->text(), T::kMailMismatch);
    EXPECT_EQ(p.service->Count("Reauthenticate"), 0);
}

// Stores values that a reset would visibly change. The music volume is 0, which differs both from
// the default of 0.5 and from the -1 the tests read for a missing key.
void StoreDevicePrefs(platform::engine::Prefs& prefs) {
    prefs.SetString(VNAuth::kRememberLogin, "ana@example.com");
    prefs.SetFloat(VNGameController::kMusicVolume, 0);
    prefs.SetString("AuxNickName", "Ana");
}

TEST(ConfirmLeaveGameView, SignOutKeepsTheAddressAndTheDefaultVolumes) {
    AccountPanel p(Linked(true));
    StoreDevicePrefs(p.world.prefs());
    p.analytics->firsOpenWithoutPlay = p.analytics->openedWithoutPlay = true;
    p.Open();
    p.Tab(p.info->_LoggoutButton);
    p.Press(p.leave->_ConfirmButton);
    EXPECT_FALSE(p.leave->_ConfirmButton->interactable());
    // The button is already inert; the second press checks that the sign-out still goes out once.
    p.Press(p.leave->_ConfirmButton);
    p.Drain();
    EXPECT_EQ(p.service->Count("SignOut"), 1);
    EXPECT_EQ(p.service->Count("Delete"), 0) << "a linked account stays";
    EXPECT_TRUE(p.auth->loggedOut) << "the service's report takes the player to LOGIN";
    auto& prefs = p.world.prefs();
    EXPECT_EQ(prefs.GetString(VNAuth::kRememberLogin), "ana@example.com");
    // The fallback of -1 separates a missing key from a stored default. StoreDevicePrefs does not
    // set the sound and voice volumes, so reading 0.5 there shows a value was written for them
    // too.
    EXPECT_FLOAT_EQ(prefs.GetFloat(VNGameController::kMusicVolume, -1), 0.5f);
    EXPECT_FLOAT_EQ(prefs.GetFloat(VNGameController::kSoundVolume, -1), 0.5f);
    EXPECT_FLOAT_EQ(prefs.GetFloat(VNGameController::kVoiceVolume, -1), 0.5f);
    EXPECT_FALSE(prefs.HasKey("AuxNickName"));
    EXPECT_FALSE(p.analytics->firsOpenWithoutPlay);
    EXPECT_FALSE(p.analytics->openedWithoutPlay);
}

TEST(ConfirmLeaveGameView, AnAnonymousAccountIsDeletedOnSignOut) {
    AccountPanel p(Anonymous());
    // Called directly on a panel that was not opened. The calls are counted without letting frames
    // pass, so both have to be made within the method itself.
    p.leave->ConfirmButton();
    EXPECT_EQ(p.service->Count("Delete"), 1);
    EXPECT_EQ(p.service->Count("SignOut"), 1);
}

TEST(DeleteAccountView, AnEmptyPasswordSendsNothing) {
    AccountPanel p(Linked(true));
    p.Open();
    p.Tab(p.info->_DeleteButton);
    p.Press(p.remove->_deleteButton);
    p.Drain();
    EXPECT_EQ(p.toast->text(), T::kTypePassword);
    EXPECT_EQ(p.service->Count("Reauthenticate"), 0);
    EXPECT_FALSE(p.message->active);
}

TEST(DeleteAccountView, EachStepOfTheDeletionEndsWithItsText) {
    const std::string reason =
        platform::backend::AuthErrorText(static_cast<int>(platform::backend::AuthError::WrongPassword));
    const ChainCase cases[] = {
        {"reauthentication cancelled", Outcome::Cancelled, Outcome::Completes, T::kReauthCancelled, false},
        {"reauthentication failed", Outcome::Fails, Outcome::Completes, T::kReauthFailed + reason, false},
        {"deletion cancelled", Outcome::Completes, Outcome::Cancelled, T::kDeleteCancelled, false},
        {"deletion failed", Outcome::Completes, Outcome::Fails, T::kDeleteError + reason, false},
        {"done", Outcome::Completes, Outcome::Completes, T::kDeleted, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AccountPanel p(Linked(true));
        // Stored first, so that the rows that do not finish can show that nothing on the device
        // was cleared.
        StoreDevicePrefs(p.world.prefs());
        p.analytics->openedWithoutPlay = true;
        p.service->Script("Reauthenticate", c.reauth);
        p.service->Script("Delete", c.change);
        p.Open();
        p.Tab(p.info->_DeleteButton);
        p.Type(p.remove->_passwordField, "segredo");
        p.Press(p.remove->_deleteButton);
        EXPECT_EQ(p.message->_HeaderText->text(), T::kDeleteHeader);
        p.Drain();
        EXPECT_EQ(p.toast->text(), c.toast);
        EXPECT_FALSE(p.message->active);
        EXPECT_EQ(p.service->Count("Reauthenticate ana@example.com segredo"), 1);
        EXPECT_EQ(p.service->Count("Delete"), c.reauth == Outcome::Completes ? 1 : 0);
        auto& prefs = p.world.prefs();
        // A completed deletion also forgets the remembered address, which a sign-out keeps.
        EXPECT_EQ(prefs.HasKey(VNAuth::kRememberLogin), !c.changed);
        EXPECT_EQ(prefs.HasKey("AuxNickName"), !c.changed);
        // 0 is the stored volume and 0.5 the default it is put back to, so an unfinished deletion
        // must leave the 0.
        EXPECT_FLOAT_EQ(prefs.GetFloat(VNGameController::kMusicVolume, -1), c.changed ? 0.5f : 0.0f);
        EXPECT_EQ(p.analytics->openedWithoutPlay, !c.changed);
        // The session ends with the completed deletion and not with the attempt.
        EXPECT_EQ(p.auth->loggedOut, c.changed);
    }
}

TEST(AccountScreens, EveryLayoutBuilds) {
    // A bare world without the hub: building the layout must not need its services.
    TestWorld world;
    platform::engine::World::Scope scope(world);
    auto* root = world.CreateGameObject("Canvas");
    root->AddComponent<ui::Canvas>();
    // The rows go to the layout builder directly, so a row that makes it throw is reported here on
    // its own and not just as a broken fixture in the other tests.
    EXPECT_NO_THROW(
        Varnel::Games::UiLayout::Build(world, *root, AccountScreens::AccountRows(), ScreenTheme()));
}

}  // namespace
