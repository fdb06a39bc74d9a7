/*
 * Runs a banner controller inside a simulated ads world and checks its retries, its choice of ad
 * unit, its load flag and the canvas fit. The world tests ask for a banner, let simulated time
 * pass and read the controller back. Time has to run between steps because initialisation, retries
 * and loads answer later, not inside the call. The offset arithmetic is tested apart, without a
 * world.
 */
#include "framework/monetisation/BannerController.h"

#include <gtest/gtest.h>

#include "framework/monetisation/testing/AdsTestWorld.h"
#include "platform/ads/BannerView.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

namespace {
using platform::engine::GameObject;
namespace ui = platform::ui;

// Initialisation ends at 0.8 s, so the call at 0 s finds the service not up and the retry at 1 s
// succeeds. Running 1.05 s leaves a small margin past that retry.
TEST(BannerController, ACentreBannerAskedBeforeInitialisationRetriesAtTheBottom) {
    AdsTestWorld world([](platform::ads::AdsSettings& s) { s.initializationDelaySeconds = 0.8f; });
    world.banner().Show(BannerPosition::Center);
    EXPECT_EQ(world.banner().view(), nullptr);
    world.RunFor(1.05f);
    ASSERT_NE(world.banner().view(), nullptr);
    // The retry does not keep the centre position that was first asked for.
    EXPECT_EQ(world.banner().view()->position(), BannerPosition::Bottom);
    EXPECT_EQ(world.banner().retries(), 1);
}

// Initialisation never completes here, so only the count moves: five by 5.05 s, then eleven,
// because the call after the tenth still counts itself before it gives up.
TEST(BannerController, RetriesComeASecondApartTenAtMost) {
    AdsTestWorld world([](platform::ads::AdsSettings& s) { s.initializationCompletes = false; });
    world.banner().Show(BannerPosition::Bottom);
    world.RunFor(5.05f);
    EXPECT_EQ(world.banner().retries(), 5);
    world.RunFor(10);
    EXPECT_EQ(world.banner().retries(), 11) << "the eleventh call does nothing more";
    world.RunFor(5);
    EXPECT_EQ(world.banner().retries(), 11);
    // A later Show still schedules one retry, which does nothing.
    world.banner().Show(BannerPosition::Bottom);
    world.RunFor(3);
    EXPECT_EQ(world.banner().retries(), 12);
    EXPECT_EQ(world.banner().view(), nullptr);
}

// OnShow is counted all the way through: 1 for the Hide inside the first Show, 2 for its load, 3
// for the Hide inside the second Show, 4 for the last Hide.
TEST(BannerController, ShowsTheBannerOfItsPositionWithItsUnit) {
    AdsTestWorld world;
    world.Ready();
    int shows = 0;
    world.banner().OnShow.Add([&] { ++shows; });
    world.banner().Show(BannerPosition::Center);
    ASSERT_NE(world.banner().view(), nullptr);
    EXPECT_EQ(world.banner().view()->adUnitId(), world.banner().adSecondaryUnitAndroid);
    EXPECT_EQ(shows, 1) << "the Hide before a new banner";
    world.RunFor(1.1f);
    EXPECT_TRUE(world.banner().loaded());
    EXPECT_EQ(shows, 2) << "the load";
    world.banner().Show(BannerPosition::Bottom);
    EXPECT_EQ(world.banner().view()->adUnitId(), world.banner().adUnitAndroid);
    EXPECT_EQ(world.service().Panels().size(), 0u) << "the old banner is gone, the new one still loads";
    world.banner().Hide();
    EXPECT_FALSE(world.banner().GetBannerActive());
    EXPECT_EQ(shows, 4) << "Hide raises OnShow with no banner";
    // The flag alone therefore does not prove that a banner is up; GetBannerActive tells whether a
    // view exists.
    EXPECT_TRUE(world.banner().loaded()) << "Hide leaves the load flag";
}

// Active means only that a view exists, so it holds even when no ad filled it.
TEST(BannerController, AFailedLoadLeavesTheFlagOff) {
    AdsTestWorld world([](platform::ads::AdsSettings& s) { s.fillRate = 0; });
    world.RunFor(0.6f);
    world.banner().Show(BannerPosition::Bottom);
    world.RunFor(1.1f);
    EXPECT_FALSE(world.banner().loaded());
    EXPECT_TRUE(world.banner().GetBannerActive());
}

// The height must exceed kMinShiftPixels: 20 gives 0, while 21 / 0.5 gives 42. The later rows each
// switch off one condition at a height that would shift otherwise, such as 81 / 0.5 = 162.
TEST(BannerController, LowerOffsetOfTheFit) {
    struct Case {
        const char* name;
        bool bottom, initialized, hasBanner;
        float height, scale;
        bool loaded;
        float expected;
    };
    const Case cases[] = {
        {"20 px does not shift", true, true, true, 20, 0.5f, true, 0},
        {"21 px shift by 21/scale", true, true, true, 21, 0.5f, true, 42},
        {"a centre rectangle", false, true, true, 375, 0.5f, true, 0},
        {"not initialised", true, false, true, 81, 0.5f, true, 0},
        {"no banner", true, true, false, 81, 0.5f, true, 0},
        {"a failed load", true, true, true, 81, 0.5f, false, 0},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FLOAT_EQ(
            BannerController::BannerOffset(c.bottom, c.initialized, c.hasBanner, c.height, c.scale, c.loaded),
            c.expected);
    }
}

// A canvas with a background and a content child, as the scenes build them.
struct FitCanvas {
    // The order of creation matters: the fit moves the canvas's second child, so Content has to
    // follow Background.
    FitCanvas(platform::engine::World& world, const char* name) {
        object = world.CreateGameObject(name);
        canvas = object->AddComponent<ui::Canvas>();
        world.CreateGameObject("Background", object)->AddComponent<ui::RectTransform>();
        content = world.CreateGameObject("Content", object)->AddComponent<ui::RectTransform>();
        content->Configure({0, 0}, {1, 1}, {0.5f, 0.5f}, {}, {});
    }
    GameObject* object;
    ui::Canvas* canvas;
    ui::RectTransform* content;
};

// Three canvases get the same call, and only the ordinary screen one may move.
TEST(BannerController, FitsTheCanvasContentAboveALoadedBottomBanner) {
    AdsTestWorld world;
    world.Ready();
    FitCanvas screen(world, "Screen");
    FitCanvas own(world, BannerController::kBannerCanvasName);
    FitCanvas inWorld(world, "InWorld");
    inWorld.canvas->renderMode = ui::Canvas::RenderMode::WorldSpace;
    world.RunFrames(1);

    world.banner().Show(BannerPosition::Bottom);
    world.banner().CheckBannerDisplayed(*screen.canvas);
    EXPECT_FLOAT_EQ(screen.content->offsetMin().y, 0) << "not loaded yet";
    world.RunFor(1.1f);
    for (auto* c : {&screen, &own, &inWorld}) world.banner().CheckBannerDisplayed(*c->canvas);
    // Pixels divided by the canvas scale give canvas units. Reading both from the live objects
    // keeps the test free of a fixed banner height.
    float expected = world.banner().view()->GetHeightInPixels() / screen.canvas->scaleFactor();
    // Without this, a zero height would let the next check pass with no shift at all.
    EXPECT_GT(expected, 0);
    EXPECT_FLOAT_EQ(screen.content->offsetMin().y, expected);
    EXPECT_FLOAT_EQ(screen.content->offsetMin().x, 0);
    EXPECT_FLOAT_EQ(own.content->offsetMin().y, 0);
    EXPECT_FLOAT_EQ(inWorld.content->offsetMin().y, 0);

    world.banner().Hide();
    // The load flag stays on after Hide, so it is the absent view that brings the offset back to
    // 0.
    world.banner().CheckBannerDisplayed(*screen.canvas);
    EXPECT_FLOAT_EQ(screen.content->offsetMin().y, 0);
}

}  // namespace
