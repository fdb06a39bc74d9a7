/*
 * Drives the three forms through their real layouts in a test world and checks what the player
 * would see, hear and send. The Forms fixture builds a hub, a scripted account service, a menu
 * chain and the popups; a test then sets points or an account, presses buttons and runs frames so
 * that a pending send can finish. Successful reports are read back from the sender's local file,
 * and failures are provoked by setting an endpoint. Each test or table case makes a new fixture,
 * so launch counts and the rated mark start afresh.
 */
#include "menus/forms/FormViews.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "framework/hub/IPlayerRecords.h"
#include "framework/hub/VNTools.h"
#include "framework/panels/MessageView.h"
#include "framework/panels/OutsidePage.h"
#include "framework/panels/ToastView.h"
#include "framework/panels/UpdateGameView.h"
#include "framework/panels/VNBackButton.h"
#include "framework/panels/VNMessages.h"
#include "framework/sceneflow/TrucoScene.h"
#include "framework/services/VNAuth.h"
#include "framework/services/VNDataBase.h"
#include "framework/sound/testing/SoundProbe.h"
#include "framework/widgets/ScreenTheme.h"
#include "menus/MenuController.h"
#include "menus/account/testing/ScriptedAuth.h"
#include "menus/forms/FormScreens.h"
#include "menus/forms/FormTexts.h"
#include "menus/forms/ReportSender.h"
#include "platform/backend/Backend.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/testing/TestWorld.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Label.h"
#include "progression/menu/MenuChain.h"

namespace {

namespace ui = platform::ui;
namespace T = FormTexts;
using AccountTesting::ScriptedAuth;
using platform::engine::GameObject;
using platform::engine::testing::TestWorld;

// Feeds CanRateGame only. OnMenuWake takes its points as an argument, so tests of the due prompt
// set both.
struct Records : IPlayerRecords {
    std::int32_t TrophyPointsToReceive() const override { return pending; }
    int pending = 0;
};

// The hub the forms use (sound, back button, message panel and toast, the run's data, the account
// service) in a scene of the given number, and the forms built as the scenes build them.
struct Forms {
    explicit Forms(TrucoScene scene = TrucoScene::MENU) {
        // Tests with failing sends log warnings on purpose; this level keeps them off the console.
        platform::engine::Log::SetConsoleLevel(platform::engine::LogLevel::Error);
        world.scenes().Register(static_cast<int>(scene), "Scene", [](platform::engine::World&) {});
        // The scene is loaded before the forms exist because the support form's address rule reads
        // the active scene's index and the feedback report carries its name, here "Scene".
        world.scenes().LoadScene(static_cast<int>(scene));
        world.RunFrames(2);
        auto* hub = world.CreateGameObject("VNTools");
        hub->AddComponent<VNTools>();
        back = hub->AddComponent<VNBackButton>();
        sounds = framework::testing::SoundProbe(
            *hub, {Sound::Button_deny, Sound::Button_ok, Sound::Button_click_out});
        auto* messages = hub->AddComponent<VNMessages>();
        auto* panel = world.CreateGameObject("Message", hub);
        message = panel->AddComponent<MessageView>();
        message->_canvas = panel->AddComponent<ui::CanvasGroup>();
        message->_HeaderText = world.CreateGameObject("Header", panel)->AddComponent<ui::Label>();
        message->_DescText = world.CreateGameObject("Text", panel)->AddComponent<ui::Label>();
        messages->panel = message;
        auto* toastObject = world.CreateGameObject("Toast", hub);
        auto* toastView = toastObject->AddComponent<ToastView>();
        toast = world.CreateGameObject("ToastText", toastObject)->AddComponent<ui::Label>();
        toastView->_DescText = toast;
        messages->toast = toastView;
        db = hub->AddComponent<VNDataBase>();
        auth = hub->AddComponent<VNAuth>();
        // Uses the world's own backend dispatcher.
        service = std::make_shared<ScriptedAuth>(platform::backend::Backend::Of(world).dispatcher());
        auth->auth = service;
        VNTools::Register<IPlayerRecords>(&records);

        auto* canvas = world.CreateGameObject("Canvas");
        canvas->AddComponent<ui::Canvas>();
        chain = canvas->AddComponent<MenuChain>();
        // Keeps the chain still until a test calls CheckPoints, which leaves time to set points
        // and wake the prompt first.
        chain->runOnStart = false;
        rate = FormScreens::BuildRate(world, *canvas);
        // The form takes the prompt by reference, so the prompt has to be built before it.
        feedback = FormScreens::BuildFeedback(world, *canvas, *rate);
        support = FormScreens::BuildSupport(world, *canvas);
        rate->menuChain = chain;
        chain->Add(*rate);
        world.RunFrames(1);
    }
    // The hub was given the address of a member, so it is withdrawn here, before the members are
    // destroyed.
    ~Forms() { VNTools::Unregister<IPlayerRecords>(&records); }

    void Email(const std::string& uid, const std::string& email) {
        service->SignInAs({uid, email, false, true, {platform::backend::kEmailProviderId}});
    }
    void Anonymous(const std::string& uid) { service->SignInAs({uid, "", true, false, {}}); }
    // Fires the click handlers directly, with no pointer event, so whether another panel covers
    // the button plays no part.
    static void Press(const platform::engine::Ref<ui::Button>& button) { button->onClick.Invoke(); }
    // Gives the whole local report file as text. If the file does not exist the stream reads
    // nothing and the result is empty, which lets a test prove that no report was written.
    std::string Kept() const {
        std::ifstream in(world.Service<ReportSender>().LocalFile());
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // Counts the separator line, one for each kept report. Matches cannot overlap because the
    // pattern ends in its only line break, so stepping on by one character is enough.
    int KeptReports() const {
        const auto text = Kept();
        int n = 0;
        for (auto at = text.find("----\n"); at != std::string::npos; at = text.find("----\n", at + 1)) ++n;
        return n;
    }
    std::string Header() const { return message->_HeaderText->text(); }
    std::string Text() const { return message->_DescText->text(); }

    // Mutable because the const reader Kept needs the sender service from it. Declared first so
    // that it is destroyed last, after the scope and the other members that depend on it.
    mutable TestWorld world;
    platform::engine::World::Scope scope{world};
    Records records;
    VNBackButton* back = nullptr;
    framework::testing::SoundProbe sounds;
    MessageView* message = nullptr;
    ui::Label* toast = nullptr;
    VNDataBase* db = nullptr;
    VNAuth* auth = nullptr;
    std::shared_ptr<ScriptedAuth> service;
    MenuChain* chain = nullptr;
    RateGameView* rate = nullptr;
    SendMailView* feedback = nullptr;
    SupportView* support = nullptr;
};

// The rows sit on both sides of the limit: 4 launches before make this the fifth, which is
// allowed, and 5 make it the sixth, which is not. The count is expected to rise by one in every
// row, including those answered with no.
TEST(RateGameView, CanRateGameCountsTheLaunchAndAsksTheRules) {
    struct Case {
        const char* name;
        int pending;
        bool rated;
        int launchesBefore;
        bool can;
    };
    const Case cases[] = {
        {"first launch with points", 10, false, 0, true},
        {"fifth launch", 10, false, 4, true},
        {"sixth launch", 10, false, 5, false},
        {"no points pending", 0, false, 0, false},
        {"rated in this run", 10, true, 0, false},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        Forms f;
        f.records.pending = c.pending;
        f.db->hasRated = c.rated;
        // With zero launches before, the key stays unset, which also covers reading a missing
        // count as 0.
        if (c.launchesBefore) f.world.prefs().SetInt(RateGameView::kLaunchKey, c.launchesBefore);
        EXPECT_EQ(f.rate->CanRateGame(), c.can);
        EXPECT_EQ(f.rate->launchCount, c.launchesBefore + 1);
        EXPECT_EQ(f.world.prefs().GetInt(RateGameView::kLaunchKey), c.launchesBefore + 1);
    }
}

// Follows one prompt from the wake to its closing, then wakes it again to see that it stays away
// for the rest of the run.
TEST(RateGameView, DueInTheChainAtAWakeWithPointsUntilItOpened) {
    Forms f;
    f.records.pending = 5;
    // The records hold 5 points but the argument is 0, so the wake must stop at its first
    // condition, before the launch is counted.
    f.rate->OnMenuWake(0);
    EXPECT_FALSE(f.rate->callRateGame);
    EXPECT_EQ(f.world.prefs().GetInt(RateGameView::kLaunchKey), 0) << "a wake without points counts nothing";

    f.rate->OnMenuWake(5);
    ASSERT_TRUE(f.rate->callRateGame);
    // The chain asks the prompt through StartIfDue; showing it sets hasRated, which the checks
    // below rely on.
    f.chain->CheckPoints();
    EXPECT_TRUE(f.rate->shown());
    EXPECT_FALSE(f.rate->callRateGame);
    EXPECT_TRUE(f.db->hasRated);
    EXPECT_TRUE(f.chain->Running()) << "the prompt holds the chain";

    // "AGORA NÃO" goes on with the chain, which then has nothing due.
    f.Press(f.rate->_CloseButtons[0]);
    EXPECT_FALSE(f.rate->shown());
    EXPECT_FALSE(f.chain->Running());

    f.rate->OnMenuWake(5);
    EXPECT_FALSE(f.rate->callRateGame) << "once a run";
    // Still 1 after two wakes with points: the second stops at hasRated before reaching
    // CanRateGame.
    EXPECT_EQ(f.world.prefs().GetInt(RateGameView::kLaunchKey), 1);
}

// Here the chain starts by itself, as opposed to the other tests. The prompt appears only if the
// menu's wake has set the due flag before the chain first asks its steps; in the opposite order
// the case with 5 points would find nothing due.
TEST(RateGameView, TheMenuWakeMakesItDueBeforeTheChainRuns) {
    for (int pending : {0, 5}) {
        SCOPED_TRACE(pending);
        Forms f;
        f.records.pending = pending;
        f.chain->runOnStart = true;
        auto* menu = f.world.CreateGameObject("Menu")->AddComponent<MenuController>();
        // Both links are made before the frames run, so the menu has its prompt and chain when it
        // wakes.
        menu->rateGameView = f.rate;
        menu->Take(*f.chain);
        f.world.RunFrames(2);
        EXPECT_EQ(f.rate->shown(), pending > 0);
        EXPECT_EQ(f.chain->Running(), pending > 0);
    }
}

TEST(RateGameView, RateOpensTheStorePageAndCloses) {
    Forms f;
    f.world.prefs().SetString(UpdateGameView::kStoreUrlKey, "https://loja.exemplo.com/truco");
    f.records.pending = 5;
    f.rate->OnMenuWake(5);
    f.chain->CheckPoints();
    ASSERT_TRUE(f.rate->shown());
    f.Press(f.rate->_RateButton);
    EXPECT_EQ(LastOutsidePage(f.world), "https://loja.exemplo.com/truco");
    EXPECT_FALSE(f.rate->shown());
    // Leaving for the store also ends the prompt's hold on the chain, through the same closing
    // path as declining.
    EXPECT_FALSE(f.chain->Running());
}

// Covers both states of the hint: the refusal after an empty press and the contact note once a
// text has been entered.
TEST(SendMailView, AnEmptyMessageIsRefusedWithTheHint) {
    Forms f;
    f.feedback->Show();
    f.Press(f.feedback->_SendButton);
    EXPECT_EQ(f.feedback->warningText->text(), T::kCannotBeEmpty);
    EXPECT_EQ(f.sounds.Played(Sound::Button_deny), 1);
    // Gives a wrongly started send time to be written, so that the zero below means something.
    f.world.RunFrames(2);
    EXPECT_EQ(f.KeptReports(), 0);
    f.feedback->textInput->setText("oi");
    // The test raises the end-of-edit event itself, since that event is what refreshes the hint.
    f.feedback->textInput->onEndEdit.Invoke("oi");
    EXPECT_EQ(f.feedback->warningText->text(), T::kWeWillBeInTouch);
}

// Walks the longest path: chain, prompt, form, report, then both popups closing and the chain
// ending. The typed text contains angle brackets to check that they are escaped in the report.
TEST(SendMailView, SendsOneReportPerPressAndClosesTheRatePrompt) {
    Forms f;
    f.Email("uid-1", "ana@exemplo.com");
    f.records.pending = 5;
    f.rate->OnMenuWake(5);
    f.chain->CheckPoints();
    f.Press(f.rate->_OpinionButton);
    ASSERT_TRUE(f.feedback->shown());
    EXPECT_TRUE(f.rate->shown()) << "under the form";

    f.feedback->textInput->setText("Muito <bom>");
    f.Press(f.feedback->_SendButton);
    // The answer arrives in a later frame, so the flag is still up here and the second press below
    // meets it.
    EXPECT_TRUE(f.feedback->sending);
    EXPECT_EQ(f.Header(), T::kFeedback);
    EXPECT_EQ(f.Text(), T::kSendingMessage);
    f.Press(f.feedback->_SendButton);  // a second press while it runs sends nothing
    f.world.RunFrames(2);
    EXPECT_EQ(f.KeptReports(), 1);
    EXPECT_FALSE(f.feedback->sending);
    EXPECT_EQ(f.Text(), T::kFeedbackSuccess);
    EXPECT_EQ(f.sounds.Played(Sound::Button_ok), 1);
    EXPECT_FALSE(f.feedback->shown());
    EXPECT_FALSE(f.rate->shown()) << "closing the form closes the prompt";
    EXPECT_FALSE(f.chain->Running());
    // The form's closing has to release the back key, whatever blocked it before.
    EXPECT_FALSE(f.back->buttonBlocked);
    EXPECT_EQ(f.sounds.Played(Sound::Button_click_out), 0) << "both close silently";
    const auto kept = f.Kept();
    EXPECT_NE(kept.find("email: ana@exemplo.com\n"), std::string::npos);
    EXPECT_NE(kept.find("<b><i>Muito &lt;bom&gt;</b></i>"), std::string::npos);
    EXPECT_NE(kept.find("<b>Account ID:</b> uid-1"), std::string::npos);
    // The scene name given by the fixture, carried into the report by the form.
    EXPECT_NE(kept.find("enviou a mensagem:</b> Scene"), std::string::npos);

    // No new text is typed: the message is still in the field after a successful send, and a
    // second report shows that the flag was lowered.
    f.feedback->Show();
    f.Press(f.feedback->_SendButton);
    f.world.RunFrames(2);
    EXPECT_EQ(f.KeptReports(), 2);
}

// Failure must cost the player nothing: the form stays up, the text is kept and the button works
// again.
TEST(SendMailView, AFailedSendKeepsTheFormAndItsText) {
    Forms f;
    // Sends the report to an endpoint whose request fails in the test world.
    f.world.prefs().SetString(ReportSender::kEndpointKey, "http://relatorios.exemplo.com/enviar");
    f.feedback->Show();
    f.feedback->textInput->setText("oi");
    f.Press(f.feedback->_SendButton);
    f.world.RunFrames(2);
    EXPECT_EQ(f.Header(), T::kFeedback);
    EXPECT_EQ(f.Text(), T::kFeedbackFailed);
    EXPECT_EQ(f.sounds.Played(Sound::Button_deny), 1);
    EXPECT_TRUE(f.feedback->shown());
    EXPECT_EQ(f.feedback->textInput->text(), "oi");
    EXPECT_FALSE(f.feedback->sending);
}

// The account is set before Show because the form looks at it on opening. An anonymous user is
// treated like no account at all.
TEST(SupportView, TheAddressIsLockedOnlyForAnEmailAccount) {
    struct Case {
        const char* name;
        int account;  // 0 none, 1 anonymous, 2 e-mail
        const char* shown;
        bool editable;
    };
    const Case cases[] = {
        {"no account", 0, "", true},
        {"anonymous", 1, "", true},
        {"e-mail account", 2, "ana@exemplo.com", false},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        Forms f;
        if (c.account == 1) f.Anonymous("uid-a");
        if (c.account == 2) f.Email("uid-e", "ana@exemplo.com");
        f.support->Show();
        EXPECT_EQ(f.support->_emailInput->text(), c.shown);
        EXPECT_EQ(f.support->_emailInput->interactable(), c.editable);
    }
}

// Calls the rule directly, without opening the form. The first two rows differ only in the scene,
// which shows that the account's exemption ends at the login screen; the last row shows that the
// pattern accepts capitals.
TEST(SupportView, AddressRulesPerSceneAndAccount) {
    struct Case {
        const char* name;
        TrucoScene scene;
        bool emailAccount;
        const char* address;
        bool valid;
    };
    const Case cases[] = {
        {"menu, e-mail account, odd address", TrucoScene::MENU, true, "nada", true},
        {"login, e-mail account, odd address", TrucoScene::LOGIN, true, "nada", false},
        {"login, no account, good address", TrucoScene::LOGIN, false, "ana@exemplo.com", true},
        {"menu, no account, odd address", TrucoScene::MENU, false, "nada", false},
        {"splash, no account, upper case", TrucoScene::SPLASH, false, "ANA@EXEMPLO.COM", true},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        Forms f(c.scene);
        // The account is given the odd address itself, so the exemption is tested with the address
        // such a user would see filled in.
        if (c.emailAccount) f.Email("uid-e", "nada");
        EXPECT_EQ(f.support->EmailIsValid(c.address), c.valid);
    }
}

// Each refusal must stop before the sending flag is raised. The message is filled in first, so the
// first two toasts come from the address alone: an empty one, then "ana@", which fails the
// pattern.
TEST(SupportView, RefusedSendsShowTheirToastAndSendNothing) {
    Forms f(TrucoScene::LOGIN);
    f.support->Show();
    f.support->_MessageInput->setText("travou");
    f.Press(f.support->_SendMsgButton);
    EXPECT_EQ(f.toast->text(), T::kTextEmpty);
    f.support->_emailInput->setText("ana@");
    f.Press(f.support->_SendMsgButton);
    EXPECT_EQ(f.toast->text(), T::kInvalidEmail);
    // Only the message empty: the last validation text again.
    f.support->_emailInput->setText("ana@exemplo.com");
    f.support->_MessageInput->setText("");
    f.Press(f.support->_SendMsgButton);
    EXPECT_EQ(f.toast->text(), T::kInvalidEmail);
    f.world.RunFrames(2);
    EXPECT_EQ(f.KeptReports(), 0);
    EXPECT_FALSE(f.support->sending);
}

// Fails once and then succeeds with the same text, so it covers both ends of Sent and the flag's
// return in between. The login scene with no account means the address must pass the pattern.
TEST(SupportView, AFailureLeavesTheFormOpenAndANewPressSendsAgain) {
    Forms f(TrucoScene::LOGIN);
    f.world.prefs().SetString(ReportSender::kEndpointKey, "http://relatorios.exemplo.com/enviar");
    f.support->Show();
    f.support->_emailInput->setText("ana@exemplo.com");
    f.support->_MessageInput->setText("travou <tudo>");
    f.Press(f.support->_SendMsgButton);
    EXPECT_EQ(f.Header(), T::kAttention);
    EXPECT_EQ(f.Text(), T::kSupportSending);
    // Checked before any frame runs, while the answer is still outstanding.
    EXPECT_TRUE(f.support->sending);
    f.world.RunFrames(2);
    EXPECT_EQ(f.Text(), T::kSupportError);
    EXPECT_FALSE(f.support->sending);
    EXPECT_TRUE(f.support->shown());
    EXPECT_EQ(f.support->_MessageInput->text(), "travou <tudo>");

    f.world.prefs().SetString(ReportSender::kEndpointKey, "");
    f.Press(f.support->_SendMsgButton);
    f.Press(f.support->_SendMsgButton);  // running: nothing more
    f.world.RunFrames(2);
    EXPECT_EQ(f.Text(), T::kSupportSuccess);
    EXPECT_FALSE(f.support->shown());
    // Three presses were made, but the first failed without leaving a report and the third met the
    // raised flag, so one report remains.
    EXPECT_EQ(f.KeptReports(), 1);
    const auto kept = f.Kept();
    EXPECT_NE(kept.find("message: travou &lt;tudo&gt;<br>"), std::string::npos) << kept;
    // The name in the report is that of the game object carrying the account component, which is
    // the hub in this fixture.
    EXPECT_NE(kept.find("name: VNTools\n"), std::string::npos);
    // Nobody is signed in, so the account id is empty and the report carries the support form's
    // text for that.
    EXPECT_NE(kept.find("Usuario  sem ID"), std::string::npos);
}

// Builds the raw row tables without the form classes around them, so a row the layout builder
// rejects is caught here by its exception. All three go under one canvas, one after another.
TEST(FormScreens, EveryLayoutBuilds) {
    TestWorld world;
    platform::engine::World::Scope scope(world);
    auto* root = world.CreateGameObject("Canvas");
    root->AddComponent<ui::Canvas>();
    for (auto rows : {FormScreens::FeedbackRows(), FormScreens::RateRows(), FormScreens::SupportRows()})
        EXPECT_NO_THROW(Varnel::Games::UiLayout::Build(world, *root, rows, ScreenTheme()));
}

}  // namespace
