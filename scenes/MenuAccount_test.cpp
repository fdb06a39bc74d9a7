/*
 * Walks a guest through the menu's account panel and checks each screen by its state and its drawn
 * colours. The fixture starts the app on an on-device backend, signs the guest in and supplies the
 * typing, answering and screenshot steps. The order matters: the same button opens the link form
 * before the address is verified and the account's home after it, and the four sub-panels are
 * reached from that home. Colour shares are read from a rendered frame, so a render or screenshot
 * comes before them.
 */
#include "scenes/MenuAccount.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "framework/hub/VNTools.h"
#include "framework/panels/LoadingView.h"
#include "framework/panels/MessageView.h"
#include "framework/panels/ToastView.h"
#include "framework/panels/VNMessages.h"
#include "menus/account/AccountTexts.h"
#include "menus/account/AccountViews.h"
#include "platform/backend/Backend.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Label.h"
#include "scenes/testing/AppTestWorld.h"

namespace {
using platform::engine::Color;
using scenes::testing::AppTestWorld;
namespace T = AccountTexts;

// Fills the widgets are matched against: cream for boxes, gold for the main action, red for the
// badge, for cancelling and for leaving or deleting, blue for the account and back buttons.
const Color kCream = Color::FromRgb(0xF4F1E8);
const Color kGold = Color::FromRgb(0xF2B632);
const Color kBlue = Color::FromRgb(0x4FA3FF);
const Color kRed = Color::FromRgb(0xE8343C);
const Color kPanel = Color::FromRgb(0x1E2838);

// The menu after a guest's sign-in on the on-device backend (passwords hashed at the lightest
// strength, so the worker answers at once), the menu shown.
struct Menu {
    explicit Menu(bool draw)
        : world(AppTestWorld::Settings{}, [draw](AppTestWorld& w) {
              // Without drawing, frames are rendered only at intervals; a test that reads pixels
              // passes true.
              if (!draw) w.Service<platform::render::Renderer>().SetDrawInterval(10);
              platform::backend::BackendOptions options;
              options.hasher = std::make_shared<platform::backend::PasswordHasher>(
                  platform::backend::PasswordHasher::Strength::Minimal);
              w.SetService<platform::backend::Backend>(
                  std::make_shared<platform::backend::Backend>(w, options));
          }) {
        EXPECT_TRUE(world.SignInAsGuest());
        world.RunFor(4);
    }
    AccountView* Panel() { return world.FindObjectOfType<AccountView>(true); }
    std::string Toast() {
        auto* messages = VNTools::Messages();
        auto* toast = messages ? messages->toast.Get() : nullptr;
        return toast && toast->_DescText ? toast->_DescText->text() : std::string();
    }
    MessageView* Message() { return VNTools::Messages()->panel.Get(); }
    void Type(const char* field, const std::string& text) {
        world.FindAny(field)->GetComponent<platform::ui::InputField>()->SetTextWithoutNotify("");
        world.TapOn(field);
        world.Service<platform::ui::InputService>().TextInput(text);
        world.RunFrames(1);
    }
    // Waits for the message panel to show a result and answers it.
    bool Answer(const std::string& text) {
        // The text alone is not enough, since a closed panel may still hold an old one. The result
        // is false when the message does not come within the limit, and also when the panel is
        // still open half a second after its button is tapped.
        if (!world.RunUntil([&] { return Message()->active && Message()->_DescText->text() == text; }, 30))
            return false;
        world.TapOn("MessageOk");
        world.RunFor(0.5f);
        return !Message()->active;
    }
    // The half second lets a panel finish opening before the frame is drawn; the shares read
    // afterwards belong to that frame.
    void Shot(const char* name) {
        world.RunFor(0.5f);
        world.Render();
        world.SaveArtifact(name);
    }
    // The inset keeps the widget's edge out of the count; small widgets such as the badge pass 4
    // instead of 8.
    double Share(const char* name, Color colour, double inset = 8) {
        return world.Share(world.PixelRect(name), AppTestWorld::Near(colour), static_cast<int>(inset));
    }
    AppTestWorld world;
};

TEST(MenuAccountTest, AGuestLinksConfirmsAndReachesEachSubPanelOfTheHome) {
    Menu m(true);
    auto& w = m.world;
    ASSERT_TRUE(w.FindAny("AccountBadge")) << "unverified: the badge";
    w.Render();
    EXPECT_GT(m.Share("AccountButton", kBlue, 4), 0.3);
    EXPECT_GT(m.Share("AccountBadge", kRed, 4), 0.5);

    w.TapOn("AccountButton");
    ASSERT_TRUE(m.Panel()->shown());
    m.Shot("menus/account_link.png");
    EXPECT_GT(m.Share("AccountBox", kCream), 0.3);
    EXPECT_GT(m.Share("LinkRegister", kGold), 0.5);
    EXPECT_GT(m.Share("LinkCancel", kRed), 0.5);
    EXPECT_TRUE(w.HasText("LinkTitle"));

    // This address has no dot in its domain, so the form answers with a toast and no message panel
    // comes up.
    m.Type("LinkEmail", "ana@example");
    m.Type("LinkPassword", "segredo1");
    w.TapOn("LinkRegister");
    EXPECT_EQ(m.Toast(), T::kInsertValidMail);
    EXPECT_FALSE(m.Message()->active) << "nothing sent";
    m.Type("LinkEmail", "ana@example.com");
    w.TapOn("LinkRegister");
    ASSERT_TRUE(m.Answer(T::kRegistered));
    auto& local = platform::backend::Backend::Of(w).localAuth();
    EXPECT_FALSE(std::filesystem::is_empty(local.outboxDir())) << "the confirmation mail";

    auto* verify = m.Panel()->_VerifyAccount.Get();
    ASSERT_TRUE(verify->IsOpen());
    EXPECT_FALSE(verify->_ContinueButton->interactable());
    // Answering no keeps the box open with the field for a new address and its update button.
    // Answering yes then closes it, and the address stays the one that is verified below.
    w.TapOn("VerifyCorrect");
    w.TapOn("CorrectNo");
    m.Shot("menus/account_verify.png");
    EXPECT_GT(m.Share("CorrectBox", kCream), 0.3);
    EXPECT_GT(m.Share("CorrectNewMail", kPanel), 0.5) << "the new address's field on the box";
    EXPECT_GT(m.Share("CorrectUpdate", kBlue), 0.5);
    EXPECT_GT(m.Share("CorrectYes", kGold), 0.5);
    EXPECT_TRUE(w.HasText("CorrectMail"));
    w.TapOn("CorrectYes");
    EXPECT_FALSE(w.FindAny("Correct"));

    ASSERT_TRUE(local.MarkEmailVerified("ana@example.com"));
    ASSERT_TRUE(w.RunUntil([&] { return verify->_ContinueButton->interactable(); }, 30));
    w.TapOn("VerifyContinue");
    w.RunFor(0.5f);
    EXPECT_FALSE(m.Panel()->shown());
    EXPECT_FALSE(w.FindAny("AccountBadge")) << "verified: no badge";
    // A loading overlay left up would cover the menu after the panel has closed.
    EXPECT_FALSE(VNTools::Messages()->load->shown());

    w.TapOn("AccountButton");
    m.Shot("menus/account_home.png");
    EXPECT_TRUE(w.HasText("InfoEmail"));
    EXPECT_GT(m.Share("InfoToPassword", kGold), 0.5);
    EXPECT_GT(m.Share("InfoToDelete", kRed), 0.5);
    // Each row holds the home's button, the screenshot, the sub-panel's confirm button with its
    // colour, and the way back. Leaving and deleting confirm in red, the other two in gold.
    const struct {
        const char* tab;
        const char* shot;
        const char* confirm;
        Color colour;
        const char* back;
    } tabs[] = {
        {"InfoToPassword", "menus/account_password.png", "PwSend", kGold, "PwBack"},
        {"InfoToEmail", "menus/account_email.png", "MailSend", kGold, "MailBack"},
        {"InfoToLeave", "menus/account_signout.png", "LeaveSend", kRed, "LeaveBack"},
        {"InfoToDelete", "menus/account_delete.png", "DeleteSend", kRed, "DeleteBack"},
    };
    // Each round starts and ends at the home. "InfoToPassword" stands for the home as a whole: it
    // is gone while a sub-panel is open and must be back before the next row is tapped.
    for (const auto& t : tabs) {
        SCOPED_TRACE(t.shot);
        w.TapOn(t.tab);
        m.Shot(t.shot);
        EXPECT_FALSE(w.FindAny("InfoToPassword"));
        EXPECT_GT(m.Share(t.confirm, t.colour), 0.5);
        EXPECT_GT(m.Share(t.back, kBlue), 0.5);
        w.TapOn(t.back);
        EXPECT_TRUE(w.FindAny("InfoToPassword"));
    }
    w.TapOn("AccountClose");
    w.RunFor(0.5f);
    EXPECT_FALSE(m.Panel()->shown());
}

}  // namespace
