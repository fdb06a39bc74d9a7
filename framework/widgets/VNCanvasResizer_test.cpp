#include "framework/widgets/VNCanvasResizer.h"

#include <gtest/gtest.h>

#include "framework/hub/IBannerAds.h"
#include "platform/ui/testing/UiTestWorld.h"

using platform::engine::World;
using platform::ui::RectTransform;
using platform::ui::testing::UiTestWorld;

namespace {

// A canvas whose second child is the safe-area panel, on a 540 x 960 screen with a notch of 40
// pixels at the top and 20 at the bottom.
struct ResizerWorld {
    ResizerWorld() : scope(world) {
        auto* hub = world.CreateGameObject("Hub");
        hub->AddComponent<VNTools>();
        banner = hub->AddComponent<BannerAdsStandIn>();
        world.renderer().screen().SetSafeArea(platform::render::Rect{0, 20, 540, 900});
        // Takes child index 0, so that the next rect lands at index 1, the one the resizer
        // anchors.
        world.MakeRect("background", nullptr, {0, 0}, {1, 1}, {0.5f, 0.5f}, {}, {});
        safe = world.MakeRect("safe", nullptr, {0, 0}, {1, 1}, {0.5f, 0.5f}, {}, {});
        // Added last: its enable anchors the second child at once, so both rects must exist by
        // now.
        resizer = world.canvas->gameObject().AddComponent<VNCanvasResizer>();
    }
    // Declared before the scope, which is built from it and must be destroyed first.
    UiTestWorld world;
    World::Scope scope;
    BannerAdsStandIn* banner;
    RectTransform* safe;
    VNCanvasResizer* resizer;
};

}  // namespace

TEST(VNCanvasResizer, AnchorsTheSecondChildToTheSafeArea) {
    ResizerWorld w;
    EXPECT_EQ(w.resizer->myCanvas.Get(), w.world.canvas);
    EXPECT_FLOAT_EQ(w.safe->anchorMin().x, 0);
    EXPECT_FLOAT_EQ(w.safe->anchorMin().y, 20.0f / 960);
    EXPECT_FLOAT_EQ(w.safe->anchorMax().x, 1);
    EXPECT_FLOAT_EQ(w.safe->anchorMax().y, 920.0f / 960);
}

TEST(VNCanvasResizer, RefitsTheFrameAfterABannerChange) {
    ResizerWorld w;
    w.world.RunFrames(1);
    EXPECT_EQ(w.banner->fits, 1);  // the enable's refit
    EXPECT_EQ(w.banner->lastFitted, w.world.canvas);
    w.banner->OnShow.Invoke();
    // The event only queues a refit; the count moves once a frame runs.
    EXPECT_EQ(w.banner->fits, 1);
    w.world.RunFrames(1);
    EXPECT_EQ(w.banner->fits, 2);
}

// Hidden, a canvas does not listen; shown again, it catches up with what it missed.
TEST(VNCanvasResizer, ListensOnlyWhileEnabledAndRefitsOnEachEnable) {
    ResizerWorld w;
    w.world.RunFrames(1);
    w.world.canvas->gameObject().SetActive(false);
    w.banner->OnShow.Invoke();
    w.world.RunFrames(2);
    // Still the first enable's fit: the event raised while hidden found no listener.
    EXPECT_EQ(w.banner->fits, 1);
    w.world.canvas->gameObject().SetActive(true);
    w.world.RunFrames(1);
    EXPECT_EQ(w.banner->fits, 2);
    w.banner->OnShow.Invoke();
    w.world.RunFrames(1);
    EXPECT_EQ(w.banner->fits, 3);
}

TEST(VNCanvasResizer, FixRankingAnchorsAndFitsAtOnce) {
    ResizerWorld w;
    w.world.RunFrames(1);
    w.world.renderer().screen().SetSafeArea(platform::render::Rect{0, 0, 540, 960});
    w.resizer->FixRanking();
    // One fit from the enable, one from the direct call, with no frame run in between.
    EXPECT_EQ(w.banner->fits, 2);
    EXPECT_FLOAT_EQ(w.safe->anchorMax().y, 1);
}

TEST(VNCanvasResizer, ACanvasWithoutASecondChildIsLeftAlone) {
    UiTestWorld world;
    World::Scope scope(world);
    auto* only = world.MakeRect("only", nullptr, {0.2f, 0.2f}, {0.8f, 0.8f}, {0.5f, 0.5f}, {}, {});
    world.canvas->gameObject().AddComponent<VNCanvasResizer>();
    world.RunFrames(2);
    // With one child the resizer returns before anchoring, so the rect keeps its 0.2.
    EXPECT_FLOAT_EQ(only->anchorMin().x, 0.2f);
}
