#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "framework/hub/IPlayerRecords.h"
#include "framework/hub/VNTools.h"
#include "framework/panels/MessageView.h"
#include "framework/panels/ToastView.h"
#include "framework/panels/VNMessages.h"
#include "menus/LoginAccountView.h"
#include "menus/account/AccountTexts.h"
#include "menus/account/AccountViews.h"
#include "platform/backend/Backend.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Label.h"
#include "playerdata/records/User.h"
#include "playerdata/records/VNProfileController.h"
#include "scenes/testing/AppTestWorld.h"

namespace {
using scenes::testing::AppTestWorld;
namespace T = AccountTexts;

// What the player had, read from the records the menu shows.
struct Standing {
    std::string nick;
    std::int32_t trophies = 0, coins = 0;
    bool operator==(const Standing&) const = default;
};

Standing Read() {
    Standing s;
    if (auto* profile = VNTools::Profile())
        if (auto* user = profile->User()) s.nick = user->NickName;
    if (auto* records = VNTools::Get<IPlayerRecords>()) {
        s.trophies = records->TrophyPoints();
        s.coins = records->GetCurrencyValue(1);
    }
    return s;
}

// A guest's account from its link to a sign-in on another password, only through taps and typed
// text; the operator confirms the mail on the on-device service.
TEST(MenuAccountRoad, AGuestLinksChangesThePasswordSignsOutAndComesBackToTheSamePlayer) {
    AppTestWorld w(AppTestWorld::Settings{}, [](AppTestWorld& app) {
        app.Service<platform::render::Renderer>().SetDrawInterval(10);  // no pixels are read
        platform::backend::BackendOptions options;
        options.hasher = std::make_shared<platform::backend::PasswordHasher>(
            platform::backend::PasswordHasher::Strength::Minimal);
        app.SetService<platform::backend::Backend>(std::make_shared<platform::backend::Backend>(app, options));
    });
    auto toast = [] {
        auto* toastView = VNTools::Messages()->toast.Get();
        return toastView && toastView->_DescText ? toastView->_DescText->text() : std::string();
    };
    auto message = [] { return VNTools::Messages()->panel.Get(); };
    auto type = [&](const char* field, const std::string& text) {
        w.FindAny(field)->GetComponent<platform::ui::InputField>()->SetTextWithoutNotify("");
        w.TapOn(field);
        w.Service<platform::ui::InputService>().TextInput(text);
        w.RunFrames(1);
    };
    auto waitToast = [&](const std::string& text) {
        return w.RunUntil([&] { return toast().rfind(text, 0) == 0; }, 30);
    };

    ASSERT_TRUE(w.SignInAsGuest());
    w.RunFor(4);
    if (w.FindAny("DevToggle")) w.TapOn("DevToggle");
    const Standing before = Read();
    ASSERT_FALSE(before.nick.empty());

    w.TapOn("AccountButton");
    type("LinkEmail", "ana@example");
    type("LinkPassword", "segredo1");
    w.TapOn("LinkRegister");
    EXPECT_EQ(toast(), T::kInsertValidMail);
    type("LinkEmail", "ana@example.com");
    w.TapOn("LinkRegister");
    ASSERT_TRUE(w.RunUntil([&] { return message()->active && message()->_DescText->text() == T::kRegistered; }, 30));
    w.TapOn("MessageOk");
    auto& local = platform::backend::Backend::Of(w).localAuth();
    EXPECT_FALSE(std::filesystem::is_empty(local.outboxDir()));
    ASSERT_TRUE(local.MarkEmailVerified("ana@example.com"));
    auto* verify = w.FindObjectOfType<VerifiyAccountView>(true);
    ASSERT_TRUE(w.RunUntil([&] { return verify->_ContinueButton->interactable(); }, 30));
    w.TapOn("VerifyContinue");
    w.RunFor(0.5f);

    w.TapOn("AccountButton");
    w.TapOn("InfoToPassword");
    type("PwCurrent", "errada1");
    type("PwNew", "novasenha");
    type("PwConfirm", "novasenha");
    w.TapOn("PwSend");
    ASSERT_TRUE(waitToast(T::kReauthFailed)) << toast();
    EXPECT_TRUE(w.FindAny("PwSend")) << "the inputs stay for another try";
    type("PwCurrent", "segredo1");
    w.TapOn("PwSend");
    ASSERT_TRUE(waitToast(T::kPasswordUpdated)) << toast();
    EXPECT_TRUE(w.FindAny("InfoToLeave")) << "back at the home";

    w.TapOn("InfoToLeave");
    w.TapOn("LeaveSend");
    ASSERT_TRUE(w.ReachScene(TrucoScene::LOGIN));
    w.RunFor(2);
    w.TapOn("EmailLogin");
    auto* login = w.FindObjectOfType<LoginAccountView>();
    ASSERT_TRUE(login && login->IsOpen());
    EXPECT_EQ(login->emailField->text(), "ana@example.com") << "the address is remembered";
    type("PasswordField", "novasenha");
    w.TapOn("EmailSignIn");
    ASSERT_TRUE(w.ReachScene(TrucoScene::MENU, 60));
    w.RunFor(4);
    EXPECT_EQ(Read(), before) << "the same player: nick, trophies and coins";
    EXPECT_FALSE(w.FindAny("AccountBadge")) << "a verified account";
}

}  // namespace
