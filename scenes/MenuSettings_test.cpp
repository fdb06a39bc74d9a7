/*
 * Runs the app in AppTestWorld and drives it by taps on named objects, then judges what is drawn
 * by the share of pixels near an expected colour. Three tests open the settings panel of the home,
 * the login scene and a running match, and the home and match ones compare the panel with the
 * values held by VNTools::GameController(). The last writes a violation into the local database
 * and follows the home's play button as it gives way to the banned one and returns. Changes need
 * time to reach the screen, so the tests run the world before they look.
 */
#include "scenes/MenuSettings.h"

#include <gtest/gtest.h>

#include <string>

#include "framework/hub/IOnlineTime.h"
#include "framework/hub/VNTools.h"
#include "framework/reminders/ScheduleNotifyView.h"
#include "framework/settings/VNGameController.h"
#include "match/engine/GameRoomManager.h"
#include "match/engine/TurnManager.h"
#include "menus/LoginAccountView.h"
#include "menus/ban/BanInfoView.h"
#include "menus/ban/BanTexts.h"
#include "menus/settings/ConfigurationView.h"
#include "menus/settings/SettingsTexts.h"
#include "platform/backend/AccessRules.h"
#include "platform/backend/Backend.h"
#include "platform/backend/LocalDatabase.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/Slider.h"
#include "playerdata/records/VNProfileController.h"
#include "progression/menu/IPlayerRoomController.h"
#include "scenes/MatchScene.h"
#include "scenes/QuickMatch.h"
#include "scenes/testing/AppTestWorld.h"
#include "table/leave/MatchSettingsView.h"
#include "table/presentation/TableScene.h"

namespace {
using platform::engine::Color;
using scenes::testing::AppTestWorld;

// The pixel checks look for kCream in the settings box, kBlue in ordinary buttons and links, kRed
// in the banned button and kGold in the play button. A change of theme has to be matched here.
const Color kCream = Color::FromRgb(0xF4F1E8);
const Color kBlue = Color::FromRgb(0x4FA3FF);
const Color kRed = Color::FromRgb(0xE8343C);
const Color kGold = Color::FromRgb(0xF2B632);

// The menu after a guest's sign-in.
struct Menu {
    // EXPECT is used because gtest's ASSERT macros return from the function, which a constructor
    // does not allow. A failed sign-in is therefore recorded while the test body still runs.
    Menu() {
        EXPECT_TRUE(world.SignInAsGuest());
        world.RunFor(4);
    }
    void Shot(const char* name) {
        world.RunFor(0.5f);
        world.Render();
        world.SaveArtifact(name);
    }
    // A missing object or label gives an empty string, so a comparison with an expected text fails
    // instead of dereferencing null.
    std::string Text(const char* name) {
        auto* object = world.FindAny(name);
        auto* label = object ? object->GetComponentInChildren<platform::ui::Label>() : nullptr;
        return label ? label->text() : std::string();
    }
    AppTestWorld world;
};

TEST(MenuSettingsTest, TheHomesButtonOpensTheSettingsScreen) {
    Menu m;
    auto& w = m.world;
    m.Shot("menus/home_settings_button.png");
    EXPECT_GT(w.Share(w.PixelRect("SettingsOpen"), AppTestWorld::Near(kBlue), 8), 0.4);
    EXPECT_EQ(m.Text("SettingsOpen"), SettingsTexts::kOpen);
    w.TapOn("SettingsOpen");
    auto* view = w.FindObjectOfType<ConfigurationView>(true);
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(view->shown());
    m.Shot("menus/settings_menu.png");
    EXPECT_GT(w.Share(w.PixelRect("SettingsBox"), AppTestWorld::Near(kCream), 8), 0.3);
    EXPECT_GT(w.Share(w.PixelRect("PrivacyLink"), AppTestWorld::Near(kBlue), 8), 0.4);
    // Index 1 of the icon's colours is the audible state and index 0 the muted one; the match test
    // below checks both.
    EXPECT_GT(w.Share(w.PixelRect("MusicIcon"), AppTestWorld::Near(view->controls.musicIcon.colors[1]), 8),
              0.6)
        << "audible at the default volume";
    EXPECT_TRUE(w.HasText("SettingsHeading"));
    EXPECT_TRUE(w.HasText("MusicCaption"));
    // The push switch: a tap stores the opposite and draws what is stored.
    const bool push = VNTools::GameController()->GetPush();
    // The value is read before the tap, so the check holds for either starting state: if push was
    // true, the tap stores false and the toggle must show colour 0.
    w.TapOn("PushToggle");
    EXPECT_EQ(VNTools::GameController()->GetPush(), !push);
    m.Shot("menus/settings_menu_push.png");
    EXPECT_GT(w.Share(w.PixelRect("PushToggle"),
                      AppTestWorld::Near(view->controls.toggleBg.colors[push ? 0 : 1]), 8),
              0.2);
    // The menu's push prompt redraws this screen's toggle when it switches push on.
    VNTools::GameController()->SetPush(false);
    // The stored value was written directly, so the toggle is redrawn by hand to start from off.
    // Otherwise a toggle left on by the earlier tap would already have colour 1, and the check
    // after the prompt would prove nothing.
    view->UpdateSliderPush();
    auto* prompt = w.FindObjectOfType<ScheduleNotifyView>(true);
    ASSERT_NE(prompt, nullptr);
    prompt->SetPushNotification();
    EXPECT_TRUE(VNTools::GameController()->GetPush());
    EXPECT_EQ(view->_togglePush.background->color, view->controls.toggleBg.colors[1]);
    w.Back();
    w.RunFor(0.5f);
    EXPECT_FALSE(view->shown());
}

TEST(MenuSettingsTest, TheLoginScenesPanel) {
    AppTestWorld w;
    // A returning player: the login panel, no story over the screen.
    w.prefs().SetString(LoginAccountView::kRememberLogin, "ana@example.com");
    // The remembered login is stored before the scene is entered, so it is already there when the
    // scene chooses what to show.
    ASSERT_TRUE(w.ReachScene(TrucoScene::LOGIN));
    w.RunFor(1);
    ASSERT_NE(w.FindAny("LoginSettingsOpen"), nullptr);
    w.Render();
    w.SaveArtifact("menus/login_settings_button.png");
    w.TapOn("LoginSettingsOpen");
    // The login scene has a view class of its own, LoginConfigurationView, though its box carries
    // the same object name as the home's.
    auto* view = w.FindObjectOfType<LoginConfigurationView>(true);
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(view->shown());
    w.RunFor(0.5f);
    w.Render();
    w.SaveArtifact("menus/settings_login.png");
    EXPECT_GT(w.Share(w.PixelRect("SettingsBox"), AppTestWorld::Near(kCream), 8), 0.3);
    EXPECT_GT(w.Share(w.PixelRect("DiscordLink"), AppTestWorld::Near(kBlue), 8), 0.4);
    EXPECT_TRUE(w.HasText("VibraCaption"));
}

TEST(MenuSettingsTest, TheMatchsPanel) {
    AppTestWorld w;
    // The option has to be on before BeginQuickMatch is called.
    w.Service<QuickMatch>().options.enabled = true;
    ASSERT_TRUE(w.BeginQuickMatch());
    auto* scene = w.FindObjectOfType<MatchScene>();
    ASSERT_TRUE(scene && scene->table);
    scene->table->room->ForceStart();
    // Waits until the turn holds cards, so the settings are opened over a match in play and not
    // over a table still being set up.
    ASSERT_TRUE(w.RunUntil([&] { return !scene->table->turn->TurnCards.empty(); }, 40));
    auto* view = w.FindObjectOfType<Varnel::Games::MatchSettingsView>(true);
    ASSERT_NE(view, nullptr);
    w.TapOn("SettingsControl");
    ASSERT_TRUE(w.RunUntil([&] { return view->shown(); }, 5));
    // Only the music is silenced. The effects slider stays as it was, so the two icons must end up
    // in different states below.
    view->musicSlider->setValue(0.0f);
    w.RunFor(0.5f);
    w.Render();
    w.SaveArtifact("menus/settings_match.png");
    EXPECT_FLOAT_EQ(VNTools::GameController()->GetMusic(), 0.0f);
    auto& frame = *w.FindAny("Frame");
    // Counts bright pixels of whatever hue: the cream F4F1E8 adds up to 244 + 241 + 232 = 717 and
    // passes 300, while a dark colour such as 1E2838 gives only 126.
    EXPECT_GT(w.Share(
                  w.PixelRect(frame), [](AppTestWorld::Pixel p) { return p.r + p.g + p.b > 300; }, 8),
              0.3);
    // The icons are found by the slider's name constant with "Icon" added, so renaming either part
    // in the view breaks this lookup.
    auto* music = w.FindAny(std::string(Varnel::Games::MatchSettingsView::kMusic) + "Icon");
    auto* effects = w.FindAny(std::string(Varnel::Games::MatchSettingsView::kEffects) + "Icon");
    ASSERT_TRUE(music && effects);
    EXPECT_GT(w.Share(w.PixelRect(*music), AppTestWorld::Near(view->controls.musicIcon.colors[0]), 8), 0.6)
        << "muted";
    EXPECT_GT(w.Share(w.PixelRect(*effects), AppTestWorld::Near(view->controls.soundIcon.colors[1]), 8), 0.6);
}

TEST(MenuSettingsTest, ABanShowsTheBannedButtonUntilItEnds) {
    Menu m;
    auto& w = m.world;
    ASSERT_NE(w.FindAny("HomePlay"), nullptr);
    EXPECT_EQ(w.FindAny("BannedButton"), nullptr);
    const std::string uid = VNTools::Profile()->User()->AccountUid;
    const std::int64_t now = IOnlineTime::Now().Ticks();
    // The write is made as the operator, not as the player. The violation is dated one second
    // before now, so the ban has already begun when it arrives, and BanTime is small enough for
    // the ban to run out during the test.
    auto stored = platform::backend::Backend::Of(w).localDatabase().UpdateAs(
        platform::backend::Identity::Operator(), {},
        {{"Players/" + uid + "/Violations/v1",
          {{"ViolationID", "v1"}, {"ViolationDateTime", now - DateTime::kTicksPerSecond}, {"BanTime", 4}}}});
    // The write finishes on its own time and the menu reacts after it, so both are awaited
    // together.
    ASSERT_TRUE(w.RunUntil([&] { return stored.IsDone() && w.FindAny("BannedButton"); }, 5));
    EXPECT_EQ(w.FindAny("HomePlay"), nullptr);
    m.Shot("menus/banned.png");
    EXPECT_GT(w.Share(w.PixelRect("BannedButton"), AppTestWorld::Near(kRed), 8), 0.4);
    EXPECT_EQ(m.Text("BannedText"), BanTexts::kBanned);
    EXPECT_TRUE(w.HasText("BannedTime"));
    // The quick match says why it does not start.
    auto* quick = VNTools::Get<IPlayerRoomController>();
    ASSERT_NE(quick, nullptr);
    quick->PlayButton();
    w.RunFrames(2);
    // Asserted first because the next line dereferences the optional; the refusal exists only
    // while the ban lasts.
    ASSERT_TRUE(BanCheck::OnlineRefusal().has_value());
    EXPECT_EQ(m.Text("ToastText"), *BanCheck::OnlineRefusal());
    // Nothing is written to end the ban: the play button has to come back by the passing of time
    // alone.
    ASSERT_TRUE(w.RunUntil([&] { return w.FindAny("HomePlay") != nullptr; }, 5));
    EXPECT_EQ(w.FindAny("BannedButton"), nullptr);
    EXPECT_GT(w.Share(w.PixelRect("HomePlay"), AppTestWorld::Near(kGold), 8), 0.0);
}

}  // namespace
