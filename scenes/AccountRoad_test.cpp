// A player's road through the settings, the account and a ban, by the app's input only: pointer
// events and typed text, the operator confirming the mail and writing a violation. A fresh data
// folder on the on-device backend, the lobby's room server on 127.0.0.1 for the quick match.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "framework/hub/IOnlineTime.h"
#include "framework/hub/IPlayerRecords.h"
#include "framework/hub/VNTools.h"
#include "framework/settings/VNGameController.h"
#include "menus/LoginAccountView.h"
#include "menus/account/AccountTexts.h"
#include "menus/account/AccountViews.h"
#include "menus/ban/BanTexts.h"
#include "platform/backend/AccessRules.h"
#include "platform/backend/Backend.h"
#include "platform/backend/LocalDatabase.h"
#include "platform/engine/Log.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputService.h"
#include "playerdata/records/User.h"
#include "playerdata/records/VNProfileController.h"
#include "scenes/testing/ChainTesting.h"
#include "scenes/testing/RoadTesting.h"

namespace {
namespace fs = std::filesystem;
namespace T = AccountTexts;
using namespace road_testing;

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

// The on-device backend hashing passwords at the lightest strength, so its worker answers at once.
void LightPasswords(AppTestWorld& app) {
    platform::backend::BackendOptions options;
    options.hasher =
        std::make_shared<platform::backend::PasswordHasher>(platform::backend::PasswordHasher::Strength::Minimal);
    app.SetService<platform::backend::Backend>(std::make_shared<platform::backend::Backend>(app, options));
}

// A press at the slider's left end, dragged past it.
void DragToTheStart(AppTestWorld& w, const std::string& slider) {
    auto r = w.PixelRect(slider);
    auto& input = w.Service<platform::ui::InputService>();
    const float y = r.y + r.height / 2;
    input.PointerDown(0, {r.x + 2, y});
    w.RunFrames(1);
    input.PointerMove(0, {r.x - 60, y});
    w.RunFrames(1);
    input.PointerUp(0, {r.x - 60, y});
    w.RunFrames(1);
}

platform::engine::Color IconColour(AppTestWorld& w) {
    return w.FindAny("MusicIcon")->GetComponent<platform::ui::Image>()->color;
}

std::string Toast(AppTestWorld& w) { return Text(w, "ToastText"); }

bool WaitToast(AppTestWorld& w, const std::string& text) {
    return w.RunUntil([&] { return Toast(w).rfind(text, 0) == 0; }, 30);
}

TEST(AccountRoad, SettingsAccountAndABanAlongAPlayersRoadKeepHisRecords) {
    platform::engine::Log::SetConsoleLevel(platform::engine::LogLevel::Warning);
    const fs::path dir = fs::path(::testing::TempDir()) / "account_road";
    fs::remove_all(dir);
    RoomHost host;

    // A new player; the music muted in the settings.
    platform::engine::Color audible;
    {
        auto app = StartApp(host, 3, dir, LightPasswords);
        auto& w = *app;
        ASSERT_NO_FATAL_FAILURE(WalkTheStory(w));
        ASSERT_NO_FATAL_FAILURE(BecomeANewPlayer(w, "Joanas"));
        w.TapOn("SettingsOpen");
        ASSERT_NE(w.FindAny("SettingsBox"), nullptr);
        audible = IconColour(w);
        DragToTheStart(w, "MusicSlider");
        EXPECT_FLOAT_EQ(VNTools::GameController()->GetMusic(), 0.0f);
        EXPECT_NE(IconColour(w), audible) << "the muted icon";
        w.TapOn("SettingsClose");
        w.RunFor(1);
    }

    // The app started again on the same folder: the player and his muted music are back.
    auto app = StartApp(host, 4, dir, LightPasswords);
    auto& w = *app;
    ASSERT_TRUE(w.ReachScene(TrucoScene::MENU, 60)) << "signed in again from the same folder";
    w.RunFor(4);
    EXPECT_EQ(Read().nick, "Joanas");
    w.TapOn("SettingsOpen");
    ASSERT_NE(w.FindAny("SettingsBox"), nullptr);
    EXPECT_FLOAT_EQ(VNTools::GameController()->GetMusic(), 0.0f);
    EXPECT_NE(IconColour(w), audible);
    w.TapOn("SettingsClose");
    w.RunFor(1);

    // The account: a bad address refused, then linked; the operator confirms the mail.
    w.TapOn("AccountButton");
    Type(w, "LinkEmail", "joana@example");
    Type(w, "LinkPassword", "segredo1");
    w.TapOn("LinkRegister");
    EXPECT_EQ(Toast(w), T::kInsertValidMail);
    auto& local = platform::backend::Backend::Of(w).localAuth();
    EXPECT_TRUE(!fs::exists(local.outboxDir()) || fs::is_empty(local.outboxDir())) << "nothing sent";
    Type(w, "LinkEmail", "joana@example.com");
    w.TapOn("LinkRegister");
    ASSERT_TRUE(w.RunUntil([&] { return Text(w, "MessageText") == T::kRegistered; }, 30)) << Text(w, "MessageText");
    w.TapOn("MessageOk");
    EXPECT_FALSE(fs::is_empty(local.outboxDir())) << "the confirmation mail";
    ASSERT_TRUE(local.MarkEmailVerified("joana@example.com"));
    auto* verify = w.FindObjectOfType<VerifiyAccountView>(true);
    ASSERT_TRUE(verify && w.RunUntil([&] { return verify->_ContinueButton->interactable(); }, 30));
    w.TapOn("VerifyContinue");
    w.RunFor(0.5f);

    // A wrong current password refused, then the change.
    w.TapOn("AccountButton");
    w.TapOn("InfoToPassword");
    Type(w, "PwCurrent", "errada1");
    Type(w, "PwNew", "novasenha");
    Type(w, "PwConfirm", "novasenha");
    w.TapOn("PwSend");
    ASSERT_TRUE(WaitToast(w, T::kReauthFailed)) << Toast(w);
    Type(w, "PwCurrent", "segredo1");
    w.TapOn("PwSend");
    ASSERT_TRUE(WaitToast(w, T::kPasswordUpdated)) << Toast(w);
    w.TapOn("AccountClose");
    w.RunFor(1);

    // The operator's ban, started a second ago, for three seconds: the quick match is refused.
    const std::string uid = VNTools::Profile()->User()->AccountUid;
    auto stored = platform::backend::Backend::Of(w).localDatabase().UpdateAs(
        platform::backend::Identity::Operator(), {},
        {{"Players/" + uid + "/Violations/v1",
          {{"ViolationID", "v1"},
           {"ViolationDateTime", IOnlineTime::Now().Ticks() - DateTime::kTicksPerSecond},
           {"ViolationDesc", "teste"},
           {"BanTime", 3}}}});
    ASSERT_TRUE(w.RunUntil([&] { return stored.IsDone() && w.FindAny("BannedButton"); }, 5));
    EXPECT_EQ(w.FindAny("HomePlay"), nullptr) << "no way into a quick match";
    EXPECT_EQ(TextIn(w, "BannedButton", "BannedText"), BanTexts::kBanned);
    w.TapOn("BannedButton");
    EXPECT_EQ(Toast(w).rfind("Você está banido. Tempo restante: ", 0), 0u) << Toast(w);
    EXPECT_NE(w.activeScene(), static_cast<int>(TrucoScene::GAME));

    // The ban over, "JOGAR" again: a match against bots and back to the menu.
    ASSERT_TRUE(w.RunUntil([&] { return w.FindAny("HomePlay") != nullptr; }, 10)) << "the ban is over";
    w.RunFor(3);
    const Played played = PlayAQuickMatch(w);
    ASSERT_TRUE(played.ended);
    ASSERT_TRUE(scenes::testing::EndMenuChain(w, 30)) << "the chain ends";
    const Standing before = Read();
    EXPECT_EQ(before.nick, "Joanas");

    // Signed out, then in again by e-mail with the new password: the same player.
    w.TapOn("AccountButton");
    w.TapOn("InfoToLeave");
    w.TapOn("LeaveSend");
    ASSERT_TRUE(w.ReachScene(TrucoScene::LOGIN));
    w.RunFor(2);
    w.TapOn("EmailLogin");
    auto* login = w.FindObjectOfType<LoginAccountView>();
    ASSERT_TRUE(login && login->IsOpen());
    EXPECT_EQ(login->emailField->text(), "joana@example.com") << "the address is remembered";
    Type(w, "PasswordField", "novasenha");
    w.TapOn("EmailSignIn");
    ASSERT_TRUE(w.ReachScene(TrucoScene::MENU, 60));
    w.RunFor(4);
    EXPECT_EQ(Read(), before) << "the nick, trophies and coins of before";
    EXPECT_EQ(Text(w, "PerfilName"), "Joanas");
    EXPECT_FALSE(w.FindAny("AccountBadge")) << "a verified account";
    platform::engine::Log::SetConsoleLevel(platform::engine::LogLevel::Info);
}

}  // namespace
