/*
 * Takes a guest's account from linking to its end through taps and typed text in the running app.
 * The fixture starts the app on an on-device backend and signs a guest in, and both tests first
 * link that guest to the same address through it. One test then changes the password, signs out
 * and signs in again, while the other deletes the account and looks at what is left. Outcomes are
 * read from toasts, from the records the menu shows and from the backend itself.
 */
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
#include "framework/services/VNAuth.h"
#include "framework/settings/VNGameController.h"
#include "menus/LoginAccountView.h"
#include "menus/account/AccountTexts.h"
#include "menus/account/AccountViews.h"
#include "platform/backend/Backend.h"
#include "platform/backend/Snapshot.h"
#include "platform/engine/Prefs.h"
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

// A missing profile or record leaves its fields at their defaults. Two such results would compare
// equal, so a test checks that the nick is filled before it relies on the comparison.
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

// The app on a fresh data folder with the on-device backend (passwords hashed at the lightest
// strength, so the worker answers at once); a guest signed in.
struct Road {
    Road()
        : w(AppTestWorld::Settings{}, [](AppTestWorld& app) {
              app.Service<platform::render::Renderer>().SetDrawInterval(10);  // no pixels are read
              platform::backend::BackendOptions options;
              options.hasher = std::make_shared<platform::backend::PasswordHasher>(
                  platform::backend::PasswordHasher::Strength::Minimal);
              // The backend is put in place by the setup callback, so the sign-in in the
              // constructor's body already runs against it.
              app.SetService<platform::backend::Backend>(
                  std::make_shared<platform::backend::Backend>(app, options));
          }) {
        // A fatal assertion returns from its function, which a constructor does not allow, so a
        // failed sign-in is only recorded.
        EXPECT_TRUE(w.SignInAsGuest());
        w.RunFor(4);
    }
    // Reads the label without asking whether the toast is still visible; without a toast view or
    // label it gives an empty string.
    std::string Toast() {
        auto* toastView = VNTools::Messages()->toast.Get();
        return toastView && toastView->_DescText ? toastView->_DescText->text() : std::string();
    }
    MessageView* Message() { return VNTools::Messages()->panel.Get(); }
    void Type(const char* field, const std::string& text) {
        // Empties the field first, so that a second try replaces the first: "ana@example" must not
        // stay in front of the full address.
        w.FindAny(field)->GetComponent<platform::ui::InputField>()->SetTextWithoutNotify("");
        w.TapOn(field);
        w.Service<platform::ui::InputService>().TextInput(text);
        w.RunFrames(1);
    }
    // Compares only the beginning: an expected "Saved" accepts "Saved now" but not "Not saved".
    bool WaitToast(const std::string& text) {
        return w.RunUntil([&] { return Toast().rfind(text, 0) == 0; }, 30);
    }
    // Links "ana@example.com" with `password`, the operator confirms the mail, the player continues.
    void LinkAndConfirm(const std::string& password) {
        w.TapOn("AccountButton");
        Type("LinkEmail", "ana@example");
        Type("LinkPassword", password);
        w.TapOn("LinkRegister");
        EXPECT_EQ(Toast(), T::kInsertValidMail);
        // Only the address is typed again; the password from the rejected try is still in its
        // field.
        Type("LinkEmail", "ana@example.com");
        w.TapOn("LinkRegister");
        ASSERT_TRUE(w.RunUntil(
            [&] { return Message()->active && Message()->_DescText->text() == T::kRegistered; }, 30));
        w.TapOn("MessageOk");
        auto& local = platform::backend::Backend::Of(w).localAuth();
        EXPECT_FALSE(std::filesystem::is_empty(local.outboxDir())) << "the confirmation mail";
        // Stands for the player following the link in the mail. The continue button wakes once the
        // app has noticed the change, hence the wait below.
        ASSERT_TRUE(local.MarkEmailVerified("ana@example.com"));
        auto* verify = w.FindObjectOfType<VerifiyAccountView>(true);
        ASSERT_TRUE(w.RunUntil([&] { return verify->_ContinueButton->interactable(); }, 30));
        w.TapOn("VerifyContinue");
        w.RunFor(0.5f);
    }
    AppTestWorld w;
};

// A guest's account from its link to a sign-in on another password, only through taps and typed
// text; the operator confirms the mail on the on-device service.
TEST(MenuAccountRoad, AGuestLinksChangesThePasswordSignsOutAndComesBackToTheSamePlayer) {
    Road r;
    auto& w = r.w;
    // Taken while the player is still a guest, so the comparison at the end spans the link, the
    // password change and the new sign-in.
    const Standing before = Read();
    ASSERT_FALSE(before.nick.empty());
    r.LinkAndConfirm("segredo1");

    w.TapOn("AccountButton");
    w.TapOn("InfoToPassword");
    r.Type("PwCurrent", "errada1");
    r.Type("PwNew", "novasenha");
    r.Type("PwConfirm", "novasenha");
    w.TapOn("PwSend");
    ASSERT_TRUE(r.WaitToast(T::kReauthFailed)) << r.Toast();
    EXPECT_TRUE(w.FindAny("PwSend")) << "the inputs stay for another try";
    // The new password and its confirmation were kept after the refusal, so the current one alone
    // is corrected.
    r.Type("PwCurrent", "segredo1");
    w.TapOn("PwSend");
    ASSERT_TRUE(r.WaitToast(T::kPasswordUpdated)) << r.Toast();
    EXPECT_TRUE(w.FindAny("InfoToLeave")) << "back at the home";

    w.TapOn("InfoToLeave");
    w.TapOn("LeaveSend");
    ASSERT_TRUE(w.ReachScene(TrucoScene::LOGIN));
    w.RunFor(2);
    w.TapOn("EmailLogin");
    auto* login = w.FindObjectOfType<LoginAccountView>();
    ASSERT_TRUE(login && login->IsOpen());
    EXPECT_EQ(login->emailField->text(), "ana@example.com") << "the address is remembered";
    // The address is already filled in, and the password is the changed one, which shows that the
    // service took the change.
    r.Type("PasswordField", "novasenha");
    w.TapOn("EmailSignIn");
    ASSERT_TRUE(w.ReachScene(TrucoScene::MENU, 60));
    w.RunFor(4);
    EXPECT_EQ(Read(), before) << "the same player: nick, trophies and coins";
    EXPECT_FALSE(w.FindAny("AccountBadge")) << "a verified account";
}

// The deletion asks for the password, ends the account at the service and leaves the device with
// only the default volumes; the player's records stay in the database.
TEST(MenuAccountRoad, ADeletedAccountLeavesTheDeviceClearAndTheRecordsInPlace) {
    Road r;
    auto& w = r.w;
    // Kept now because the profile will belong to another player by the time the deleted one's
    // records are read.
    const std::string uid = VNTools::Profile()->User()->AccountUid;
    ASSERT_FALSE(uid.empty());
    r.LinkAndConfirm("segredo1");
    w.TapOn("AccountButton");
    w.TapOn("InfoToDelete");
    r.Type("DeletePassword", "errada1");
    w.TapOn("DeleteSend");
    ASSERT_TRUE(r.WaitToast(T::kReauthFailed)) << r.Toast();
    // A refused password must leave the session as it was, with the user still signed in.
    EXPECT_NE(platform::backend::Backend::Of(w).auth().CurrentUser(), nullptr);
    r.Type("DeletePassword", "segredo1");
    w.TapOn("DeleteSend");
    ASSERT_TRUE(r.WaitToast(T::kDeleted)) << r.Toast();
    ASSERT_TRUE(w.ReachScene(TrucoScene::LOGIN));
    // The login scene has been reached; two more seconds show that nothing moves the app on from
    // it.
    w.RunFor(2);
    EXPECT_EQ(w.activeScene(), static_cast<int>(TrucoScene::LOGIN));
    EXPECT_EQ(platform::backend::Backend::Of(w).auth().CurrentUser(), nullptr);
    auto& prefs = w.prefs();
    EXPECT_FALSE(prefs.HasKey(VNAuth::kRememberLogin));
    // The fallback of -1 tells a stored volume of 0.5 from a missing key, which would read -1 and
    // fail.
    EXPECT_FLOAT_EQ(prefs.GetFloat(VNGameController::kMusicVolume, -1), 0.5f);
    EXPECT_FLOAT_EQ(prefs.GetFloat(VNGameController::kVoiceVolume, -1), 0.5f);

    w.TapOn("EmailLogin");
    r.Type("EmailField", "ana@example.com");
    r.Type("PasswordField", "segredo1");
    w.TapOn("EmailSignIn");
    // A refused sign-in has no scene to wait for, so a fixed time passes before checking that the
    // login is still there.
    w.RunFor(3);
    EXPECT_EQ(w.activeScene(), static_cast<int>(TrucoScene::LOGIN)) << "the account is gone";

    // Another player on the device reads the deleted account's public record.
    ASSERT_TRUE(w.SignInAsGuest());
    // A different uid proves that the read below is made by another player and not by the old
    // account come back.
    ASSERT_NE(VNTools::Profile()->User()->AccountUid, uid);
    auto task = platform::backend::Backend::Of(w).database().Child("Players/" + uid + "/User").Get();
    ASSERT_TRUE(w.RunUntil([&] { return task.IsDone(); }, 10));
    // Completion and existence are checked apart, so a failed read is not taken for a missing
    // record.
    EXPECT_TRUE(task.IsCompleted());
    EXPECT_TRUE(task.Result().Exists()) << "the records stay";
}

}  // namespace
