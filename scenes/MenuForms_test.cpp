/*
 * Takes the feedback and support forms through a whole app world, from the button that opens them
 * to the report they send. Each test fills in a form by taps and typed text, waits for the success
 * message and then reads the report sender's local file to see what was written. The App helper
 * holds the world and the shared steps for typing, waiting, pictures and colour checks.
 */
#include "scenes/MenuForms.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "framework/hub/VNTools.h"
#include "framework/panels/MessageView.h"
#include "framework/panels/VNMessages.h"
#include "framework/services/VNAuth.h"
#include "menus/MenuController.h"
#include "menus/forms/FormTexts.h"
#include "menus/forms/FormViews.h"
#include "menus/forms/ReportSender.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Label.h"
#include "progression/menu/MenuChain.h"
#include "scenes/testing/AppTestWorld.h"

namespace {
using platform::engine::Color;
using scenes::testing::AppTestWorld;
namespace T = FormTexts;

const Color kCream = Color::FromRgb(0xF4F1E8);
const Color kGold = Color::FromRgb(0xF2B632);
const Color kBlue = Color::FromRgb(0x4FA3FF);
const Color kRed = Color::FromRgb(0xE8343C);
const Color kPanel = Color::FromRgb(0x1E2838);

struct App {
    // `prepare` goes to the world's constructor, so a test can set up things such as preferences
    // while the world is being made; by default there is nothing to prepare.
    explicit App(const std::function<void(AppTestWorld&)>& prepare = {})
        : world(AppTestWorld::Settings{}, prepare) {}
    MessageView* Message() { return VNTools::Messages()->panel.Get(); }
    void Type(const char* field, const std::string& text) {
        // Emptied first, so that the typed text replaces what the field held. The tap must then
        // come before TextInput, which names no field and relies on the focus.
        world.FindAny(field)->GetComponent<platform::ui::InputField>()->SetTextWithoutNotify("");
        world.TapOn(field);
        world.Service<platform::ui::InputService>().TextInput(text);
        world.RunFrames(1);
    }
    // The panel must be active and bear exactly this text at the same moment, so words left in an
    // inactive panel don't count. Gives false if that hasn't happened within the limit of 30.
    bool Shows(const std::string& text) {
        return world.RunUntil([&] { return Message()->active && Message()->_DescText->text() == text; }, 30);
    }
    void Shot(const char* name) {
        world.RunFor(0.5f);
        world.Render();
        world.SaveArtifact(name);
    }
    // A strip across the middle of a row's box, away from its caption's letters at the centre.
    double Share(const char* name, Color colour) {
        // For a row of 200 by 40 at the origin the strip covers x 4 to 24 and y 4 to 36, inset by
        // 4 to stay off the box's edges.
        auto r = world.PixelRect(name);
        platform::render::Rect strip{r.x + 4, r.y + 4, r.width * 0.1f, r.height - 8};
        return world.Share(strip, AppTestWorld::Near(colour), 1);
    }
    // Reads the whole file at once. One that can't be opened gives an empty string, so the
    // searches for expected text fail.
    std::string Kept() {
        std::ifstream in(world.Service<ReportSender>().LocalFile());
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    AppTestWorld world;
};

TEST(MenuFormsTest, TheRatePromptLeadsToTheFeedbackFormWhichSendsAndClosesBoth) {
    App a;
    auto& w = a.world;
    ASSERT_TRUE(w.SignInAsGuest());
    w.RunFor(4);
    auto* rate = w.FindObjectOfType<RateGameView>(true);
    ASSERT_TRUE(rate);
    auto* menu = w.FindObjectOfType<MenuController>(true);
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->rateGameView.Get(), rate) << "the wake decides whether it is due";
    EXPECT_FALSE(rate->shown()) << "a new player has no trophy points pending";

    // The prompt's turn in the chain.
    rate->callRateGame = true;
    // A new guest isn't due for the prompt, so the flag was raised by hand; CheckPoints then sets
    // the chain going, and the prompt takes its turn.
    VNTools::Get<IMenuController>()->CheckPoints();
    ASSERT_TRUE(rate->shown());
    a.Shot("menus/rate.png");
    EXPECT_GT(a.Share("RateTitle", kCream), 0.9);
    EXPECT_GT(a.Share("RateStore", kGold), 0.9);
    EXPECT_GT(a.Share("RateOpinion", kBlue), 0.9);
    EXPECT_GT(a.Share("RateLater", kRed), 0.9);
    EXPECT_TRUE(w.HasText("RateTitle"));

    w.TapOn("RateOpinion");
    auto* form = w.FindObjectOfType<SendMailView>(true);
    ASSERT_TRUE(form && form->shown());
    // Sent while still empty: the form must answer with its warning before any text is typed.
    w.TapOn("FeedbackSend");
    EXPECT_EQ(form->warningText->text(), T::kCannotBeEmpty);
    // The `<` is there on purpose: the field must show it as typed, while the kept report must
    // hold it as `&lt;`.
    a.Type("FeedbackMessage", "Adorei <3");
    a.Shot("menus/feedback.png");
    EXPECT_GT(a.Share("FeedbackTitle", kCream), 0.9);
    EXPECT_GT(a.Share("FeedbackMessage", kPanel), 0.9);
    EXPECT_GT(a.Share("FeedbackSend", kGold), 0.9);
    EXPECT_EQ(form->textInput->text(), "Adorei <3");
    EXPECT_TRUE(w.HasText("FeedbackWarning"));

    w.TapOn("FeedbackSend");
    ASSERT_TRUE(a.Shows(std::string(T::kFeedbackSuccess))) << a.Message()->_DescText->text() << form->sending;
    // Success closes the form and also the prompt it was opened from.
    EXPECT_FALSE(form->shown());
    EXPECT_FALSE(rate->shown());
    const auto kept = a.Kept();
    EXPECT_NE(kept.find("<b><i>Adorei &lt;3</b></i>"), std::string::npos) << kept;
    EXPECT_NE(kept.find("enviou a mensagem:</b> MENU"), std::string::npos);
}

TEST(MenuFormsTest, TheLoginScreensSupportButtonOpensTheSupportForm) {
    // A remembered address skips the story: the login panel, closed, leaves the login screen.
    App a([](AppTestWorld& w) { w.prefs().SetString(VNAuth::kRememberLogin, "ana@exemplo.com"); });
    auto& w = a.world;
    ASSERT_TRUE(w.ReachScene(TrucoScene::LOGIN));
    w.RunFor(0.5f);
    // The support button belongs to the login screen, so the panel over it is closed first.
    w.TapOn("EmailClose");
    w.TapOn("LoginSupport");
    auto* support = w.FindObjectOfType<SupportView>(true);
    ASSERT_TRUE(support && support->shown());
    a.Type("SupportEmail", "ana@exemplo.com");
    a.Type("SupportMessage", "Não consigo entrar");
    // Return is pressed with the message field still focused, adding a line break to the text and
    // not sending the form.
    w.Service<platform::ui::InputService>().KeyDown(platform::ui::Key::Return);
    w.RunFrames(1);
    a.Shot("menus/support.png");
    EXPECT_GT(a.Share("SupportTitle", kCream), 0.9);
    EXPECT_GT(a.Share("SupportSend", kGold), 0.9);
    EXPECT_EQ(support->_emailInput->text(), "ana@exemplo.com");
    EXPECT_TRUE(w.HasText("SupportTitle"));

    w.TapOn("SupportSend");
    ASSERT_TRUE(a.Shows(std::string(T::kSupportSuccess)))
        << a.Message()->_DescText->text() << support->sending;
    EXPECT_FALSE(support->shown());
    const auto kept = a.Kept();
    EXPECT_NE(kept.find("email: ana@exemplo.com\n"), std::string::npos) << kept;
    // The `<br>` at the end is the line break from the Return key.
    EXPECT_NE(kept.find("message: Não consigo entrar<br>"), std::string::npos);
}

}  // namespace
