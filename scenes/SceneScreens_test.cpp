// Each screen of the hub and the shells drawn headless: the widgets its layout puts in named places
// are there, and the frames are kept in the build tree's artifacts/.
#include <gtest/gtest.h>

#include "framework/panels/LoadingView.h"
#include "framework/panels/MessageView.h"
#include "framework/panels/ToastView.h"
#include "framework/panels/VNBackButton.h"
#include "framework/panels/VNMessages.h"
#include "framework/popup/VNPopup.h"
#include "framework/sceneflow/SceneFlowTexts.h"
#include "framework/sceneflow/SplashSeasonView.h"
#include "framework/services/BackendTexts.h"
#include "framework/services/StartupSettings.h"
#include "framework/services/VNBackend.h"
#include "framework/widgets/ScreenTheme.h"
#include "platform/http/testing/LoopbackServer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#if TRUCO_DEV_TOOLS
#include "scenes/DeveloperServices.h"
#endif
#include "scenes/ShellTexts.h"
#include "scenes/testing/AppTestWorld.h"

namespace {
using namespace platform;
using engine::Color;
using scenes::testing::AppTestWorld;
using Pixel = render::Pixel;

const Color kGold = Color::FromRgb(0xF2B632);
const Color kBlue = Color::FromRgb(0x4FA3FF);
const Color kRed = Color::FromRgb(0xE8343C);
const Color kCream = Color::FromRgb(0xF4F1E8);
const Color kSplashGreen = Color::FromRgb(0x0F5132);
const Color kShellBlue = Color::FromRgb(0x17324D);
// The same colour is written out as bytes in the achievement banner test, so the two have to
// change together.
const Color kBannerFace = Color::FromRgb(0x1E2838);

// A button's face: its centre band, away from the label, is the style's colour.
double Face(AppTestWorld& w, const std::string& name, Color color) {
    // The strip lies at the left end of the rect: it starts 4 pixels in, takes 8 percent of the
    // width and leaves 2 pixels at top and bottom. A button of 300 by 100 gives a strip of 24 by
    // 96. A label reaching that far left would lower the share.
    auto r = w.PixelRect(name);
    render::Rect band{r.x + 4, r.y + 2, r.width * 0.08f, r.height - 4};
    return w.Share(band, AppTestWorld::Near(color), 1);
}

// Follows both pointers without a check, so call it only once the message panel exists; the tests
// reach the login scene first.
MessageView& Message() {
    return *VNTools::Messages()->panel.Get();
}

// Each test has its own world and server. The usual order is to reach a scene, let time run until
// the animation has settled, render, and then read pixels, so the checks and the saved picture
// show the same moment.
class ScreensTest : public ::testing::Test {
  protected:
    // No scene is asked for here: the start-up chain gets to the login by itself, helped by the
    // loopback server's answer. A failed ASSERT ends this helper, not the calling test.
    void OnShell() { ASSERT_TRUE(world.ReachScene(TrucoScene::LOGIN)); }
#if TRUCO_DEV_TOOLS
    // The developer scene, its fade gone.
    void OnMaster() {
        OnShell();
        VNTools::Scene()->Load(TrucoScene::MASTER, LoadingType::fadeLoading, RemoteConfigEnum::none);
        ASSERT_TRUE(world.ReachScene(TrucoScene::MASTER));
        world.RunFor(0.5f);
    }
#endif
    // A server whose date is in November: the pictures never depend on the month they are taken in.
    http::testing::LoopbackServer server;
    // The set-up callback takes its address from the server, so the server must stay declared
    // above the world. Members are destroyed in reverse order, so the server also outlives the
    // world that calls it.
    AppTestWorld world{engine::testing::TestWorldSettings{}, [this](AppTestWorld& w) {
                           w.Service<StartupSettings>().probeUrl = server.Url("/date");
                       }};
};

TEST_F(ScreensTest, Splash) {
    // Two frames are enough for the splash to be laid out and few enough that it is still the
    // scene on show.
    world.RunFrames(2);
    world.Render();
    world.SaveArtifact("splash.png");
    EXPECT_GT(world.Share(world.PixelRect("SplashView"), AppTestWorld::Near(kSplashGreen)), 0.6);
    EXPECT_TRUE(world.HasText("Status"));
    auto status = world.FindAny("Status")->GetComponent<ui::Label>()->text();
    // Both texts are accepted because two frames do not fix how far the chain has come: it may
    // still show the probe's result or already be at the remote values.
    EXPECT_TRUE(status == BackendTexts::kConnectionOk || status == BackendTexts::kCheckRemoteConfig)
        << status << ": the start-up chain is past its probe";
    EXPECT_TRUE(world.HasText("LogoTitle"));
    EXPECT_EQ(world.FindAny("ReportButton"), nullptr) << "not before 22 s";
}

TEST_F(ScreensTest, SplashAfter22sWithReportAndReloadAndTheSupportForm) {
    // A start that never ends: the start-up chain stops at its probe.
    world.RunFrames(1);
    // The frame before this lets the chain begin, so that there is something to stop. With its
    // routines stopped the splash stays, and the clock can pass the 22 s mark by 0.2 s.
    VNTools::Get<VNBackend>()->StopAllRoutines();
    world.RunFor(22.2f);
    world.Render();
    world.SaveArtifact("splash_22s.png");
    EXPECT_GT(Face(world, "ReportButton", kGold), 0.9);
    EXPECT_GT(Face(world, "ReloadButton", kGold), 0.9);
    EXPECT_TRUE(world.HasText("ReportButton"));

    // Pressed through the component and not by a tap, so this shows what the button does, not that
    // a touch reaches it.
    world.FindAny("ReportButton")->GetComponent<ui::Button>()->Press();
    world.RunFor(0.2f);  // the buttons' tint settles
    world.Render();
    world.SaveArtifact("support_splash.png");
    EXPECT_GT(Face(world, "SupportTitle", kCream), 0.9);
    EXPECT_TRUE(world.HasText("SupportTitle"));
    EXPECT_GT(Face(world, "SupportSend", kGold), 0.9);
    // Opening the form must count as exactly one open panel for the back button.
    EXPECT_EQ(VNTools::BackButton()->TotalOpened(), 1);
}

TEST_F(ScreensTest, BlackFadeCoversTheWholeScreen) {
    OnShell();
    VNTools::Scene()->Load(TrucoScene::MENU, LoadingType::fadeLoading, RemoteConfigEnum::none);
    // The wait ends on the fade's own flag and not on the scene being reached, because by then the
    // black may already be going out and the picture would miss it.
    ASSERT_TRUE(world.RunUntil([] { return VNTools::Scene()->AnimStartFadeLoadDone; }, 5));
    world.Render();
    world.SaveArtifact("fade_black.png");
    render::Rect all{0, 0, static_cast<float>(world.frame->width()),
                     static_cast<float>(world.frame->height())};
    // Less than one in a thousand of the pixels read may differ from black. On a frame of 1000 by
    // 1000 an uncovered line one pixel wide along an edge is already too much.
    EXPECT_GT(world.Share(all, AppTestWorld::Near(Color::Black(), 6), 0), 0.999);
}

TEST_F(ScreensTest, ThemedFadeShowsACuriosity) {
    OnShell();
    VNTools::Scene()->Load(TrucoScene::MENU, LoadingType::trucoLoading, RemoteConfigEnum::none);
    // The themed loading has a done flag of its own, apart from the one the black fade sets, so
    // the flag waited for must match the LoadingType passed to Load.
    ASSERT_TRUE(world.RunUntil([] { return VNTools::Scene()->AnimStartTrucoLoadDone; }, 5));
    world.Render();
    world.SaveArtifact("fade_themed.png");
    EXPECT_GT(world.Share(world.PixelRect("TrucoFade"), AppTestWorld::Near(Color::FromRgb(0x0B3D2E), 40)),
              0.6);
    EXPECT_TRUE(world.HasText("Curiosity"));
    EXPECT_TRUE(world.HasText("Title"));
    auto text = world.FindAny("Curiosity")->GetComponent<ui::Label>()->text();
    // Searching backwards from position 0 can only match at the very start, so this asks whether
    // the text begins with the word. Which curiosity comes up is left open, but one with another
    // opening would fail.
    EXPECT_EQ(text.rfind("Você", 0), 0u);
}

TEST_F(ScreensTest, MessageWithButtonsAndWithTheSpinner) {
    OnShell();
    Message().ShowResult(std::string(ShellTexts::kMessageHeader), std::string(ShellTexts::kMessageText));
    world.RunFor(0.2f);
    world.Render();
    world.SaveArtifact("message_buttons.png");
    EXPECT_GT(Face(world, "MessagePanel", kCream), 0.9);
    EXPECT_TRUE(world.HasText("MessageHeader"));
    EXPECT_TRUE(world.HasText("MessageText"));
    EXPECT_GT(Face(world, "MessageOk", kGold), 0.9);
    EXPECT_GT(Face(world, "MessageCancel", kRed), 0.9);
    EXPECT_EQ(world.FindAny("MessageSpinner"), nullptr);

    // The same panel changes over without being closed in between. The buttons of the first
    // message must go, which the MessageOk check below covers, and the spinner must take their
    // place.
    Message().ShowMessage(std::string(ShellTexts::kWaitingHeader), std::string(ShellTexts::kWaitingText),
                          true);
    world.Render();
    world.SaveArtifact("message_spinner.png");
    EXPECT_EQ(world.FindAny("MessageOk"), nullptr);
    // Only a small box at the middle of the spinner is read, with a wide colour tolerance of 60.
    EXPECT_GT(world.Share(world.CenterBox("MessageSpinner", 20), AppTestWorld::Near(kGold, 60), 0), 0.9);
}

TEST_F(ScreensTest, Toast) {
    OnShell();
    VNTools::Messages()->toast->ShowMessage(std::string(ShellTexts::kToastText));
    world.RunFor(0.6f);
    world.Render();
    world.SaveArtifact("toast.png");
    auto box = world.PixelRect("ToastBox");
    // A strip 20 pixels wide, 30 in from the side and 10 short at both ends: a box 100 high gives
    // 80 rows. Dark here means that all three channels are under 60, so the exact shade may change
    // freely.
    EXPECT_GT(world.Share({box.x + 30, box.y + 10, 20, box.height - 20},
                          [](Pixel p) { return p.r < 60 && p.g < 60 && p.b < 60; }),
              0.9);
    EXPECT_TRUE(world.HasText("ToastText"));
}

#if TRUCO_DEV_TOOLS
TEST_F(ScreensTest, LoadingOverlay) {
    OnMaster();
    VNTools::Messages()->load->Show();
    world.Render();
    world.SaveArtifact("loading.png");
    // The shell's gold buttons show through darkened.
    auto fade = world.PixelRect("Fade");
    // The red channel alone tells the cases apart. Plain gold has 0xF2, which is 242 and too
    // bright for the upper bound; the shell's blue has 0x17, which is 23 and too dark for the
    // lower. Only gold seen through the shade falls between 60 and 130, so the patch has to lie
    // over a button.
    EXPECT_GT(world.Share({fade.x + 4, fade.y + 4, 10, 10}, [](Pixel p) { return p.r < 130 && p.r > 60; }),
              0.9);
    EXPECT_GT(world.Share(world.CenterBox("LoadingSpinner", 20), AppTestWorld::Near(kGold, 60), 0), 0.9);
}
#endif

#if TRUCO_DEV_TOOLS
TEST_F(ScreensTest, AchievementBannerOverTheShell) {
    OnShell();
    // The index picks the achievement, and the name expected at the end is entry 0 of the same
    // list, so the two numbers go together.
    DeveloperServices::SendAchievementBanner(0);
    world.RunFor(0.9f);  // loaded, shown and grown to full size
    world.Render();
    world.SaveArtifact("achievement_banner.png");
    auto banner = world.PixelRect("PopupBanner");
    auto icon = world.PixelRect("PopupIcon");
    // The banner's face between the icon and the name.
    EXPECT_GT(world.Share({icon.xMax() + 4, banner.y + 10, 12, banner.height - 20},
                          AppTestWorld::Near(kBannerFace)),
              0.9);
    // The icon's sprite: neither the banner's face nor the blank white of an image without one.
    auto drawn = [](Pixel p) {
        // A pixel counts as drawn only when it is far from both colours. Testing for white alone
        // would let an empty, see-through icon pass, since the banner's face would show in its
        // place.
        return AppTestWorld::Distance(p, {0x1E, 0x28, 0x38, 255}) > 60 &&
               AppTestWorld::Distance(p, {255, 255, 255, 255}) > 60;
    };
    // The share is low because a sprite need not fill its whole rect.
    EXPECT_GT(world.Share(icon, drawn), 0.4) << "the icon is drawn";
    EXPECT_TRUE(world.HasText("PopupName"));
    EXPECT_EQ(world.FindAny("PopupName")->GetComponent<ui::Label>()->text(),
              ShellTexts::kAchievementNames[0]);
}
#endif

#if TRUCO_DEV_TOOLS
TEST_F(ScreensTest, OnlyTheDeveloperSceneShowsTheDeveloperTools) {
    // MASTER comes last and is the only turn that gets past the continue below; the other two
    // scenes check that the developer objects are absent and take no picture.
    for (auto scene : {TrucoScene::LOGIN, TrucoScene::MENU, TrucoScene::MASTER}) {
        std::string name(engine::EnumName(scene));
        SCOPED_TRACE(name);
        // A scene that is already active is not loaded a second time; ReachScene then has nothing
        // left to wait for.
        if (world.activeScene() != static_cast<int>(scene))
            VNTools::Scene()->Load(scene, LoadingType::fadeLoading, RemoteConfigEnum::none);
        ASSERT_TRUE(world.ReachScene(scene));
        world.RunFor(0.5f);  // the fade goes out
        // ShellScene::Build writes the enum's name into this label, so the text tells which scene
        // was really built.
        EXPECT_EQ(world.FindAny("SceneName")->GetComponent<ui::Label>()->text(), name);
        if (scene != TrucoScene::MASTER) {
            EXPECT_FALSE(world.FindAny("DeveloperPanel"));
            EXPECT_FALSE(world.FindAny("MasterHub"));
            continue;
        }
        world.Render();
        world.SaveArtifact("shell_" + name + ".png");
        EXPECT_TRUE(world.HasText("SceneName"));
        auto corner = world.PixelRect("Background");
        EXPECT_GT(world.Share({corner.x, corner.yMax() - 40, 40, 30}, AppTestWorld::Near(kShellBlue)), 0.9);
        for (auto* button : {"GoLogin", "GoMenu", "GoGame", "GoMaster"})
            EXPECT_GT(Face(world, button, kBlue), 0.9) << button;
        EXPECT_GT(Face(world, "Panels", kGold), 0.9);
        EXPECT_TRUE(world.HasText("MasterReload"));
    }
}
#endif

// The match scene shows the table instead of the shell's panel, and leaves through its own control.
TEST_F(ScreensTest, TheMatchSceneShowsTheTableNotTheShellPanel) {
    OnShell();
    VNTools::Scene()->Load(TrucoScene::GAME, LoadingType::fadeLoading, RemoteConfigEnum::none);
    ASSERT_TRUE(world.ReachScene(TrucoScene::GAME));
    world.RunFor(0.5f);
    world.Render();
    // ShellScene::Build does create SceneName for this scene, but then switches its whole canvas
    // off. The lookup comes back empty because the object is inactive, not because it was never
    // made.
    EXPECT_FALSE(world.FindAny("SceneName"));
    EXPECT_FALSE(world.FindAny("GoMenu"));
    EXPECT_TRUE(world.FindAny("LeaveControl"));
    EXPECT_TRUE(world.FindAny("TrucoButton"));
}

// Needs no app, only a bare world. Each table has a single mistake, the style in the first and the
// parent in the second, so each throw has one possible cause. A misspelt name in a layout
// therefore stops the build instead of quietly losing a widget.
TEST(UiLayout, AnUnknownStyleOrParentFailsTheBuild) {
    engine::testing::TestWorld world;
    engine::World::Scope scope(world);
    auto* root = world.CreateGameObject("Root");
    const UiRow badStyle[] = {{"A", UiRow::Kind::Image, "", UiRow::Anchor::Center, 0, 0, 10, 10, "no.such"}};
    EXPECT_THROW(UiLayout::Build(world, *root, badStyle, ScreenTheme()), std::invalid_argument);
    const UiRow badParent[] = {
        {"B", UiRow::Kind::Image, "Nowhere", UiRow::Anchor::Center, 0, 0, 10, 10, "panel"}};
    EXPECT_THROW(UiLayout::Build(world, *root, badParent, ScreenTheme()), std::invalid_argument);
}

}  // namespace
