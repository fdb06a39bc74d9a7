/*
 * Checks the RectTransform layout against rectangles worked out by hand, mostly for a canvas of
 * 1080 by 1920 units. Objects are created through UiTestWorld, changed by setters, by a window
 * resize or through the transform itself, and then read back as world rectangles. Some tests run
 * frames in between, to show that a repeated layout keeps earlier moves and raises no needless
 * size events.
 */
#include "platform/ui/RectTransform.h"

#include <gtest/gtest.h>

#include "platform/ui/testing/UiTestWorld.h"

namespace platform::ui {
namespace {
using testing::UiTestWorld;
using testing::WorldRect;

// The tolerance absorbs float rounding from the anchor and matrix arithmetic; the name tells which
// case failed.
void ExpectRect(const Rect& actual, const Rect& expected, const std::string& name) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3) << name;
    EXPECT_NEAR(actual.y, expected.y, 1e-3) << name;
    EXPECT_NEAR(actual.width, expected.width, 1e-3) << name;
    EXPECT_NEAR(actual.height, expected.height, 1e-3) << name;
}

TEST(RectTransform, PlacesRectanglesByAnchorsPivotAndOffsetsInTheCanvas) {
    struct Case {
        const char* name;
        Vector2 anchorMin, anchorMax, pivot, position, sizeDelta;
        Rect expected;  // lower-left corner and size in canvas units
    };
    // Worked from the canvas size: "centred" starts at 540 - 50 = 490 and 960 - 25 = 935.
    // "top-left" has its pivot at y 1920 - 20 = 1900 and reaches 100 down, to 1800. "pivot off
    // centre" starts at 540 - 0.25 * 100 = 515 and 960 - 40 = 920.
    const Case cases[] = {
        {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}, {490, 935, 100, 50}},
        {"stretched with margins", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -40}, {10, 20, 1060, 1880}},
        {"top-left", {0, 1}, {0, 1}, {0, 1}, {10, -20}, {200, 100}, {10, 1800, 200, 100}},
        {"bottom-right", {1, 0}, {1, 0}, {1, 0}, {-5, 5}, {50, 50}, {1025, 5, 50, 50}},
        {"horizontal band", {0, 0.5f}, {1, 0.5f}, {0.5f, 0}, {0, 100}, {0, 80}, {0, 1060, 1080, 80}},
        {"pivot off centre", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.25f, 1}, {0, 0}, {100, 40}, {515, 920, 100, 40}},
    };
    UiTestWorld world;
    for (auto& c : cases) {
        auto* rt =
            world.MakeRect(c.name, nullptr, c.anchorMin, c.anchorMax, c.pivot, c.position, c.sizeDelta);
        ExpectRect(WorldRect(*rt), c.expected, c.name);
    }
}

TEST(RectTransform, OffsetsSetCornersFromTheirAnchors) {
    UiTestWorld world;
    auto* rt = world.MakeRect("r", nullptr, {0, 0}, {1, 1}, {0.3f, 0.7f}, {0, 0}, {0, 0});
    rt->setOffsetMin({10, 20});
    rt->setOffsetMax({-30, -40});
    // The corners are (10, 20) and (1080 - 30, 1920 - 40) = (1050, 1880), hence a size of 1040 by
    // 1860. The uneven pivot shows that the result does not depend on it.
    ExpectRect(WorldRect(*rt), {10, 20, 1040, 1860}, "offsets");
    EXPECT_NEAR(rt->offsetMin().x, 10, 1e-3);
    EXPECT_NEAR(rt->offsetMax().y, -40, 1e-3);

    // A fill bar: left offset 0, right offset -(background - fill).
    auto* bar = world.MakeRect("bar", nullptr, {0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {100, 0}, {400, 20});
    auto* fill = world.MakeRect("fill", &bar->gameObject(), {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    // Passing the current y back changes the left edge alone.
    fill->setOffsetMin({0, fill->offsetMin().y});
    fill->setOffsetMax({-(400 - 150), fill->offsetMax().y});
    // The bar runs from x 100 to 500. A right offset of -250 puts the fill's right edge at 250, so
    // it is 150 wide.
    ExpectRect(WorldRect(*fill), {100, 950, 150, 20}, "fill");
}

TEST(RectTransform, NestedRectanglesFollowTheirParent) {
    UiTestWorld world;
    auto* parent = world.MakeRect("parent", nullptr, {0, 1}, {0, 1}, {0, 1}, {10, -20}, {200, 100});
    auto* child =
        world.MakeRect("child", &parent->gameObject(), {1, 1}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {20, 20});
    // The parent's top-right corner is at (210, 1900), and the child of 20 by 20 is centred on it.
    ExpectRect(WorldRect(*child), {200, 1890, 20, 20}, "corner child");
    parent->setAnchoredPosition({110, -20});
    ExpectRect(WorldRect(*child), {300, 1890, 20, 20}, "after the parent moved");
    // The parent's pivot is on its left edge, so it grows to the right: its right edge goes from
    // 310 to 410 and takes the child along.
    parent->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, 300);
    ExpectRect(WorldRect(*child), {400, 1890, 20, 20}, "after the parent grew");
}

TEST(RectTransform, SizeChangedCallbacksFireOnlyWhenTheSizeChanges) {
    UiTestWorld world;
    auto* panel = world.MakeRect("panel", nullptr, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    std::vector<Vector2> sizes;
    // Added after the panel was made and laid out, so the first size is not recorded.
    panel->onSizeChanged.Add([&](Vector2 s) { sizes.push_back(s); });
    panel->setAnchoredPosition({5, 5});  // moves, same size
    world.RunFrames(2);
    EXPECT_TRUE(sizes.empty());
    // A wider window gives a wider canvas.
    world.renderer().SetScreenSize(1080, 960);
    world.RunFrames(1);
    ASSERT_EQ(sizes.size(), 1u);
    auto canvasSize = world.renderer().screen().canvasSize();
    EXPECT_GT(canvasSize.x, 1080);
    EXPECT_NEAR(sizes[0].x, canvasSize.x, 1e-2);
    EXPECT_NEAR(sizes[0].y, canvasSize.y, 1e-2);
    // Another frame at the same screen size must not raise the event again.
    world.RunFrames(1);
    EXPECT_EQ(sizes.size(), 1u);
}

TEST(RectTransform, KeepsMovesMadeOnTheTransformItself) {
    UiTestWorld world;
    auto* rt = world.MakeRect("r", nullptr, {0, 0}, {0, 0}, {0.5f, 0.5f}, {100, 100}, {10, 10});
    auto p = rt->transform().localPosition();
    // Local positions count from the parent's pivot, not its corner, so the move is made relative
    // to the value read rather than to (100, 100). The z of 2 must survive the layout too.
    rt->transform().setLocalPosition({p.x + 30, p.y - 10, 2});
    EXPECT_NEAR(rt->anchoredPosition().x, 130, 1e-3);
    EXPECT_NEAR(rt->anchoredPosition().y, 90, 1e-3);
    world.RunFrames(1);  // a layout pass keeps the move
    // The pivot is now at (130, 90), and half the size of 10 is taken off each axis.
    ExpectRect(WorldRect(*rt), {125, 85, 10, 10}, "moved");
    EXPECT_EQ(rt->transform().localPosition().z, 2);
    rt->setAnchoredPosition({0, 0});  // an explicit set wins
    // The earlier move of (30, -10) must not be added to the new position, so the corner is at 0 -
    // 5 on both axes.
    ExpectRect(WorldRect(*rt), {-5, -5, 10, 10}, "set");
}

TEST(RectTransform, HitTestsSurviveAScaleOfZero) {
    UiTestWorld world;
    auto* rt = world.MakeRect("r", nullptr, {0, 0}, {0, 0}, {0.5f, 0.5f}, {100, 100}, {40, 40});
    rt->transform().setLocalScale({1.5f, 1.5f, 0});
    // Scaled by 1.5, the half width of 20 becomes 30, so the rectangle covers x 70 to 130: 125 is
    // inside and 135 is not.
    EXPECT_TRUE(rt->ContainsWorldPoint({125, 100}));
    EXPECT_FALSE(rt->ContainsWorldPoint({135, 100}));
    // An x-scale of 0 leaves no area, so even the pivot's own position is a miss.
    rt->transform().setLocalScale({0, 1, 1});
    EXPECT_FALSE(rt->ContainsWorldPoint({100, 100}));
}

}  // namespace
}  // namespace platform::ui
