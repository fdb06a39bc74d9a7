/*
 * Runs the overlay against the real service and checks it by reading pixels back and tapping the
 * canvas. The fixture sets the initialisation and load delays to zero, so running a few frames is
 * enough to move an ad along. A green image that counts its clicks covers the canvas below the
 * overlay, which shows both what is drawn on top and who receives a tap.
 */
#include "platform/ads/AdsOverlay.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/ads/BannerView.h"
#include "platform/ads/InterstitialAd.h"
#include "platform/ads/RewardedAd.h"
#include "platform/render/Texture.h"
#include "platform/ui/Label.h"
#include "platform/ui/testing/UiTestWorld.h"

using namespace platform::ads;
using platform::engine::Vector2;
using platform::render::Pixel;
using platform::ui::testing::UiTestWorld;

namespace {

// These repeat the colours set in AdsOverlay.cpp and must change with them; kFullScreen is the
// default branch, which interstitial and landing panels share.
constexpr Pixel kBanner{0x3A, 0x4A, 0x5C, 0xFF};
constexpr Pixel kFullScreen{0x1E, 0x1E, 0x28, 0xFF};
constexpr Pixel kClose{0xE0, 0xE0, 0xE0, 0xFF};
constexpr Pixel kGame{0x00, 0xFF, 0x00, 0xFF};

struct Clicks : platform::engine::Component, platform::ui::IPointerClickHandler {
    int count = 0;
    void OnPointerClick(platform::ui::PointerEventData&) override { ++count; }
};

class AdsOverlayTest : public ::testing::Test {
  protected:
    // The frame after Initialize lets its zero-delay timer fire; until then loads would be refused
    // as not initialised.
    AdsOverlayTest() {
        AdsSettings s;
        s.initializationDelaySeconds = 0;
        s.loadDelaySeconds = 0;
        ads.SetSettings(s);
        ads.Initialize({});
        world.RunFrames(1);
        AdsOverlay::Ensure(world);
        // A game screen made after the overlay, covering the whole canvas.
        auto* screen = world.CreateGameObject("Game")->AddComponent<platform::ui::Canvas>();
        screen->UpdateLayout();
        auto* image = world.MakeImage("Button", {540, 960}, {1080, 1920}, &screen->gameObject());
        image->color = platform::engine::Color::FromRgb(0x00FF00);
        game = image->gameObject().AddComponent<Clicks>();
    }
    Pixel At(int x, int y) {
        auto frame = world.renderer().ReadFrame();
        return frame ? frame->GetPixel(x, y) : Pixel{};
    }
    // The load answers from a frame, not inside Load, hence the frame run here. The result stays
    // null when the load fails, so tests assert it before use.
    std::shared_ptr<InterstitialAd> Interstitial() {
        std::shared_ptr<InterstitialAd> ad;
        InterstitialAd::Load(ads, "unit", {}, [&](auto a, auto) { ad = a; });
        world.RunFrames(1);
        return ad;
    }
    // Canvas units of a point given in window pixels (y down).
    Vector2 Canvas(float x, float y) {
        auto& screen = world.renderer().screen();
        return screen.ScreenToCanvas({x, static_cast<float>(screen.height()) - y});
    }

    UiTestWorld world;
    AdsService& ads = world.Service<AdsService>();
    Clicks* game = nullptr;
};

// The fixture creates the game canvas after the overlay, so the overlay can be last only if it
// moved itself there.
TEST_F(AdsOverlayTest, TheOverlayStaysTheLastRootAndOnlyOne) {
    world.RunFrames(1);
    EXPECT_EQ(world.roots().back()->name(), AdsOverlay::kObjectName);
    EXPECT_EQ(&AdsOverlay::Ensure(world), world.roots().back()->GetComponent<AdsOverlay>());
    int overlays = 0;
    for (auto& r : world.roots()) overlays += r->GetComponent<AdsOverlay>() != nullptr;
    EXPECT_EQ(overlays, 1);
}

TEST_F(AdsOverlayTest, ABannerIsDrawnOverTheGameAndOnlyWhereItIs) {
    auto banner = BannerView::Create(ads, "b", AdSize::AnchoredAdaptiveFullWidth(), AdPosition::Bottom);
    world.RunFrames(1);
    // Creating a banner shows nothing; a panel appears only after LoadAd.
    EXPECT_EQ(At(5, 955), kGame);
    banner->LoadAd({});
    world.RunFrames(2);
    EXPECT_EQ(At(5, 955), kBanner);
    // The banner covers rows 879 to 959, so row 878 is the first one above it.
    EXPECT_EQ(At(5, 960 - 82), kGame);  // 81 px high
    EXPECT_EQ(At(5, 5), kGame);
    world.Tap(Canvas(270, 400));
    EXPECT_EQ(game->count, 1) << "the game still gets clicks above the banner";
    banner->Destroy();
    world.RunFrames(1);
    EXPECT_EQ(At(5, 955), kGame);
}

TEST_F(AdsOverlayTest, AFullScreenAdCoversEverythingAndClosesByItsButton) {
    auto ad = Interstitial();
    ASSERT_TRUE(ad);
    int closed = 0;
    ad->OnAdFullScreenContentClosed.Add([&] { ++closed; });
    ad->Show();
    world.RunFrames(2);
    EXPECT_EQ(At(5, 955), kFullScreen);
    // Full-screen panels come last in the list, so back() is the interstitial. The rectangle is
    // copied out because the list is a temporary.
    auto button = *ads.Panels().back().closeButton;
    // Three pixels inside the corner keeps the sample off the "X" drawn in the middle.
    EXPECT_EQ(At(static_cast<int>(button.x + 3), static_cast<int>(button.y + 3)), kClose);

    world.Tap(Canvas(100, 500));
    EXPECT_EQ(game->count, 0) << "the ad takes the clicks";
    world.Tap(Canvas(button.x + button.width / 2, button.y + button.height / 2));
    // The tap removes the panel from the service, but its objects go at the next LateUpdate.
    world.RunFrames(1);
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(At(5, 955), kGame);
    world.Tap(Canvas(100, 500));
    EXPECT_EQ(game->count, 1);
}

TEST_F(AdsOverlayTest, TheCountdownIsShownAndTheAdClosesAtZero) {
    auto s = ads.settings();
    s.fullScreenSeconds = 2;
    ads.SetSettings(s);
    std::shared_ptr<RewardedAd> ad;
    RewardedAd::Load(ads, "unit", {}, [&](auto a, auto) { ad = a; });
    world.RunFrames(1);
    ASSERT_TRUE(ad);
    bool rewarded = false;
    ad->Show([&](Reward) { rewarded = true; });
    world.RunFrames(1);
    // Finds the label by object names: the panel's is its kind's enum name, "Rewarded". An empty
    // result means that the panel or its label is gone.
    auto countdown = [&]() -> std::string {
        auto* overlay = world.roots().back().get();
        auto* panel = overlay->FindChild("Rewarded");
        if (!panel) return "";
        auto* label = panel->FindChild("Countdown");
        return label ? label->GetComponent<platform::ui::Label>()->text() : "";
    };
    EXPECT_EQ(countdown(), "2");
    // With 2 seconds in total, about 0.8 remain after this and round up to "1"; the next 0.9
    // seconds pass the end, so the panel expires.
    world.RunFor(1.2f);
    EXPECT_EQ(countdown(), "1");
    world.RunFor(0.9f);
    EXPECT_EQ(countdown(), "");
    EXPECT_TRUE(rewarded);
    EXPECT_EQ(At(5, 955), kGame);
}

TEST_F(AdsOverlayTest, ClickingABannerOpensItsPage) {
    auto banner = BannerView::Create(ads, "b", AdSize::MediumRectangle(), AdPosition::Center);
    banner->LoadAd({});
    int clicks = 0, opened = 0;
    banner->OnAdClicked.Add([&] { ++clicks; });
    banner->OnAdFullScreenContentOpened.Add([&] { ++opened; });
    world.RunFrames(2);
    // The title is centred in the panel, so a sample 100 px above the middle meets plain
    // background.
    EXPECT_EQ(At(270, 480 - 100), kBanner);
    world.Tap(Canvas(270, 480 + 150));
    world.RunFrames(2);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(game->count, 0);
    // The click adds a full-screen landing panel, which is listed after the banner although the
    // banner is still there.
    EXPECT_EQ(ads.Panels().back().kind, AdPanelKind::Landing);
    EXPECT_EQ(At(5, 955), kFullScreen);
}

}  // namespace
