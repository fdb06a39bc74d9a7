// The ads, the push prompt and a due reminder on the shells, drawn headless; the frames are kept in
// the build tree's artifacts/.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>

#include "framework/hub/IRemoteValues.h"
#include "framework/monetisation/BannerController.h"
#include "framework/monetisation/InterstitialController.h"
#include "framework/monetisation/RewardVideoController.h"
#include "framework/monetisation/VNAds.h"
#include "framework/panels/ToastView.h"
#include "framework/panels/VNMessages.h"
#include "framework/reminders/ScheduleNotifyView.h"
#include "framework/settings/VNGameController.h"
#include "platform/ads/AdsService.h"
#include "platform/engine/Format.h"
#include "platform/notify/LocalNotifications.h"
#include "platform/ui/Label.h"
#if TRUCO_DEV_TOOLS
#include "menus/dev/MasterTexts.h"
#endif
#include "scenes/ShellScene.h"
#include "scenes/ShellTexts.h"
#include "scenes/testing/AppTestWorld.h"

namespace {
using namespace platform;
using engine::Color;
using scenes::testing::AppTestWorld;

// The pixel checks below compare drawn pixels with these four colours, so each has to stay equal
// to the fill that the panel or prompt under test really paints.
const Color kBannerColor = Color::FromRgb(0x3A4A5C);
const Color kInterstitialColor = Color::FromRgb(0x1E1E28);
const Color kRewardedColor = Color::FromRgb(0x2E4D2E);
const Color kCream = Color::FromRgb(0xF4F1E8);

// Each test gets a fresh fixture and so a world of its own, already on LOGIN. The constructor can
// only use EXPECT, since gtest's ASSERT macros need a plain void function; a failed start is
// therefore recorded, but the test body still runs.
class AdsScreensTest : public ::testing::Test {
  protected:
    AdsScreensTest() { EXPECT_TRUE(world.ReachScene(TrucoScene::LOGIN)); }
    // The remote values as fetched, on the hub.
    void Remote(std::map<RemoteConfigEnum, std::string> values) {
        // Has to be called before the load or wait whose gate reads the values.
        VNTools::Instance()->gameObject().AddComponent<RemoteValuesStandIn>()->values = std::move(values);
    }
    ads::AdsService& service() { return world.Service<ads::AdsService>(); }
    // Gives a copy of the first panel of the kind, as it was at the call, or nullopt when none is
    // up. A test that waits for a panel to close has to ask again each time.
    std::optional<ads::AdPanel> Panel(ads::AdPanelKind kind) {
        for (auto& p : service().Panels())
            if (p.kind == kind) return p;
        return std::nullopt;
    }
    AppTestWorld::Rect PixelsOf(const ads::AdRect& r) { return {r.x, r.y, r.width, r.height}; }
    // Reads the label's stored text, not the drawn pixels. The toast object must already exist, as
    // the result of the search is dereferenced at once.
    std::string ToastText() { return world.FindAny("ToastText")->GetComponent<ui::Label>()->text(); }

    AppTestWorld world;
};

TEST_F(AdsScreensTest, MenuShowsABottomBannerWithItsContentLiftedAboveIt) {
    // Pixel rectangles count y downwards from the top, so the lower edge of the screen equals its
    // height and a panel docked there has y + height equal to it.
    float screenBottom = static_cast<float>(world.Service<render::Renderer>().screen().height());
    EXPECT_FLOAT_EQ(world.PixelRect("Content").yMax(), screenBottom) << "no banner on LOGIN";
    Remote({{RemoteConfigEnum::Banner_Menu, "true"}});
    VNTools::Scene()->Load(TrucoScene::MENU, LoadingType::fadeLoading, RemoteConfigEnum::none);
    ASSERT_TRUE(world.ReachScene(TrucoScene::MENU));
    // Reaching MENU does not mean the banner is there yet, so its loading is waited for separately
    // before the frame is drawn and measured.
    ASSERT_TRUE(world.RunUntil([] { return VNAds::Banner()->loaded(); }, 5));
    world.RunFor(0.5f);
    world.Render();
    world.SaveArtifact("menu_banner.png");
    auto banner = Panel(ads::AdPanelKind::Banner);
    ASSERT_TRUE(banner);
    EXPECT_FLOAT_EQ(banner->rect.y + banner->rect.height, screenBottom);
    // Asking for more than half leaves room for whatever is drawn over the plain fill.
    EXPECT_GT(world.Share(PixelsOf(banner->rect), AppTestWorld::Near(kBannerColor), 6), 0.5);
    EXPECT_NEAR(world.PixelRect("Content").yMax(), banner->rect.y, 1) << "the content ends on the banner";
    EXPECT_TRUE(world.HasText("SceneName"));
}

TEST_F(AdsScreensTest, NoMenuBannerWhileItsGateIsShut) {
    // The gate is shut with no values at all and with "false". With 0 as the second argument, a
    // control value of "1" keeps it shut and "0" lets it open; "TRUE" counts like "true".
    const std::pair<std::map<RemoteConfigEnum, std::string>, bool> cases[] = {
        {{}, false},
        {{{RemoteConfigEnum::Banner_Menu, "false"}}, false},
        {{{RemoteConfigEnum::Banner_Menu, "true"}, {RemoteConfigEnum::Banner_MenuControl, "1"}}, false},
        {{{RemoteConfigEnum::Banner_Menu, "TRUE"}, {RemoteConfigEnum::Banner_MenuControl, "0"}}, true},
    };
    for (auto& [values, due] : cases) {
        RemoteValuesStandIn remote;
        remote.values = values;
        EXPECT_EQ(ShellScene::MenuBannerDue(&remote, 0), due);
    }
    // Without remote values the gate stays shut, even for a second argument as high as 100.
    EXPECT_FALSE(ShellScene::MenuBannerDue(nullptr, 100));
}

TEST_F(AdsScreensTest, AnInterstitialShowsDuringAGatedLoad) {
    Remote({{RemoteConfigEnum::Interstitial_BackToMenu, "true"}});
    // The ad is waited for before the load starts, so that one is ready at the moment the gated
    // load asks for it.
    ASSERT_TRUE(world.RunUntil([] { return VNAds::Interstitial()->Available(); }, 5));
    VNTools::Scene()->Load(TrucoScene::MENU, LoadingType::fadeLoading,
                           RemoteConfigEnum::Interstitial_BackToMenu);
    ASSERT_TRUE(world.RunUntil([&] { return Panel(ads::AdPanelKind::Interstitial).has_value(); }, 5));
    world.RunFrames(1);
    world.Render();
    world.SaveArtifact("interstitial.png");
    // An interstitial covers the screen, so the whole frame is measured and not the panel's own
    // rectangle.
    render::Rect all{0, 0, static_cast<float>(world.frame->width()),
                     static_cast<float>(world.frame->height())};
    EXPECT_GT(world.Share(all, AppTestWorld::Near(kInterstitialColor), 0), 0.5);
    EXPECT_EQ(world.activeScene(), static_cast<int>(TrucoScene::LOGIN)) << "the load waits for the ad";
    // Its countdown closes it and the load goes on.
    ASSERT_TRUE(world.ReachScene(TrucoScene::MENU, 10));
    EXPECT_FALSE(Panel(ads::AdPanelKind::Interstitial));
}

#if TRUCO_DEV_TOOLS
TEST_F(AdsScreensTest, ARewardedVideoFromTheDeveloperScenesAdsPanelNamesItsRewardInAToast) {
    ASSERT_TRUE(world.OpenDeveloperScene());
    ASSERT_TRUE(world.RunUntil([] { return VNAds::Reward()->Available(); }, 5));
    world.TapOn("MasterAds");
    world.TapOn("AdsRewarded");
    world.RunFrames(1);
    world.Render();
    world.SaveArtifact("rewarded_video.png");
    auto video = Panel(ads::AdPanelKind::Rewarded);
    ASSERT_TRUE(video);
    EXPECT_GT(world.Share(PixelsOf(video->rect), AppTestWorld::Near(kRewardedColor), 0), 0.5);
    // Nothing is tapped here: the video has to end by itself within the limit. Only then is the
    // toast looked for.
    ASSERT_TRUE(world.RunUntil([&] { return !Panel(ads::AdPanelKind::Rewarded); }, 10));
    world.RunFor(0.5f);
    EXPECT_EQ(ToastText(), engine::Format(MasterTexts::kRewardEarned, "None"));
    world.Render();
    EXPECT_TRUE(world.HasText("ToastText"));
}
#endif

#if TRUCO_DEV_TOOLS
TEST_F(AdsScreensTest, ThePushPromptSwitchesRemindersOn) {
    ASSERT_TRUE(world.OpenDeveloperScene());
    // The prompt is looked up while it is still hidden, and the same pointer serves to check it
    // after opening and after confirming.
    auto* prompt = world.FindObjectOfType<ScheduleNotifyView>(true);
    ASSERT_NE(prompt, nullptr);
    EXPECT_FALSE(prompt->shown()) << "hidden until opened";
    world.TapOn("PushPromptButton");
    world.RunFor(0.3f);
    world.Render();
    world.SaveArtifact("push_prompt.png");
    EXPECT_TRUE(prompt->shown());
    auto panel = world.PixelRect("PushPanel");
    // A 20 by 20 square, 4 pixels in from the panel's corner, keeps clear of the title and body,
    // so nearly all of it must be the plain cream.
    EXPECT_GT(world.Share({panel.x + 4, panel.y + 4, 20, 20}, AppTestWorld::Near(kCream)), 0.9);
    EXPECT_TRUE(world.HasText("PushTitle"));
    EXPECT_TRUE(world.HasText("PushBody"));
    world.TapOn("PushConfirm");
    EXPECT_FALSE(prompt->shown());
    // Confirming has to write both preferences, the game's push setting and the prompt's own.
    EXPECT_EQ(world.prefs().GetInt(VNGameController::kGamePush), 1);
    EXPECT_EQ(world.prefs().GetInt(ScheduleNotifyView::kScheduleNotify), 1);
}
#endif

TEST_F(AdsScreensTest, AReminderDueWhileTheAppRunsShowsAsAToast) {
    auto& notes = world.Service<notify::LocalNotifications>();
    // The delay of 2 is well inside the limit of 5 below, and an empty pending list is the sign
    // that the reminder has come due.
    notes.Schedule("Hora do almoço!", "Uma partidinha rápida?", 2, "dailyPushLunch");
    // Due times are whole seconds of the device clock.
    ASSERT_TRUE(world.RunUntil([&] { return notes.Pending().empty(); }, 5));
    world.RunFor(0.5f);
    world.Render();
    world.SaveArtifact("reminder_toast.png");
    // The toast joins title and body with a line break.
    EXPECT_EQ(ToastText(), "Hora do almoço!\nUma partidinha rápida?");
    EXPECT_TRUE(world.HasText("ToastText"));
}

}  // namespace
