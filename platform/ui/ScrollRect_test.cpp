#include "platform/ui/ScrollRect.h"

#include <gtest/gtest.h>

#include "platform/ui/RectMask2D.h"
#include "platform/ui/testing/UiTestWorld.h"

namespace platform::ui {
namespace {
using testing::UiTestWorld;

// A 400 x 600 viewport at the canvas centre with a 400 x 2000 content anchored to its top.
struct ScrollFixture {
    UiTestWorld world;
    Image* view = world.MakeImage("view", {540, 960}, {400, 600});
    RectTransform* content =
        world.MakeRect("content", &view->gameObject(), {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 2000});
    ScrollRect* scroll = view->gameObject().AddComponent<ScrollRect>();
    ScrollFixture() {
        view->gameObject().AddComponent<RectMask2D>();
        scroll->content = content;
        scroll->horizontal = false;
        world.RunFrames(1);
    }
    void Drag(float dy, int steps) {
        Vector2 p{540, 960};
        world.Down(p);
        world.RunFrames(1);
        for (int i = 1; i <= steps; ++i) {
            world.Move({p.x, p.y + dy * i / steps});
            world.RunFrames(1);
        }
        world.Up({p.x, p.y + dy});
        world.RunFrames(1);
    }
    float y() const { return content->anchoredPosition().y; }
};

TEST(ScrollRect, ContentFollowsTheDragExactly) {
    ScrollFixture f;
    Vector2 p{540, 960};
    f.world.Down(p);
    f.world.Move({540, 965});  // below the threshold: nothing moves yet
    f.world.RunFrames(1);
    EXPECT_FLOAT_EQ(f.y(), 0);
    f.world.Move({540, 1060});
    f.world.RunFrames(1);
    EXPECT_NEAR(f.y(), 100, 0.01);  // including the motion before the threshold
}

TEST(ScrollRect, KeepsMovingAfterAFlingAndSlowsDownOnTheSimulatedClock) {
    ScrollFixture f;
    f.Drag(300, 5);  // 60 units a frame
    float released = f.y();
    float v0 = f.scroll->velocity().y;
    EXPECT_GT(v0, 1000);
    f.world.RunFrames(1);
    float afterOne = f.y();
    EXPECT_GT(afterOne, released);
    f.world.RunFor(0.5f);
    float v1 = f.scroll->velocity().y;
    EXPECT_LT(v1, v0);
    // The velocity decays by the deceleration rate per second.
    EXPECT_NEAR(v1 / v0, std::pow(0.135f, 0.5f + f.world.frameDelta()), 0.05);
    f.world.RunFor(5);
    EXPECT_EQ(f.scroll->velocity().y, 0);
    float rest = f.y();
    f.world.RunFrames(10);
    EXPECT_FLOAT_EQ(f.y(), rest);
    EXPECT_LE(rest, 1400.01f);
}

TEST(ScrollRect, ElasticContentSpringsBackAndClampedContentStaysInside) {
    ScrollFixture f;
    f.Drag(-300, 5);  // pull down past the top
    EXPECT_LT(f.y(), 0);
    EXPECT_GT(f.y(), -300);  // rubber band: it moves less than the finger
    f.world.RunFor(1);
    EXPECT_NEAR(f.y(), 0, 0.5);

    ScrollFixture g;
    g.scroll->movementType = ScrollRect::MovementType::Clamped;
    g.Drag(-300, 5);
    EXPECT_FLOAT_EQ(g.y(), 0);
    g.scroll->setVerticalNormalizedPosition(0);
    g.Drag(600, 3);
    g.world.RunFor(2);
    EXPECT_NEAR(g.y(), 1400, 0.01);
}

TEST(ScrollRect, NormalisedPositionMapsTheHiddenLength) {
    ScrollFixture f;
    EXPECT_NEAR(f.scroll->verticalNormalizedPosition(), 1, 1e-4);  // at the top
    f.scroll->setVerticalNormalizedPosition(0);
    EXPECT_NEAR(f.y(), 1400, 0.01);
    f.scroll->setVerticalNormalizedPosition(0.25f);
    EXPECT_NEAR(f.y(), 1050, 0.01);
    EXPECT_NEAR(f.scroll->verticalNormalizedPosition(), 0.25f, 1e-4);
    std::vector<Vector2> seen;
    f.scroll->onValueChanged.Add([&](Vector2 p) { seen.push_back(p); });
    f.scroll->setVerticalNormalizedPosition(0.5f);
    f.world.RunFrames(1);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_NEAR(seen[0].y, 0.5f, 1e-4);

    // Content shorter than the view rests at the top.
    f.content->setSizeDelta({0, 100});
    f.content->setAnchoredPosition({0, 0});
    f.world.RunFor(1);
    EXPECT_NEAR(f.y(), 0, 0.5);
}

TEST(ScrollRect, TheWheelScrollsWithinBounds) {
    ScrollFixture f;
    f.scroll->movementType = ScrollRect::MovementType::Clamped;
    auto px = f.world.ToPixels({540, 960});
    f.world.input().Scroll(px, {0, -2});  // towards the user: further down the list
    f.world.RunFrames(1);
    EXPECT_NEAR(f.y(), 120, 0.01);
    f.world.input().Scroll(px, {0, 10});
    f.world.RunFrames(1);
    EXPECT_NEAR(f.y(), 0, 0.01);
}

}  // namespace
}  // namespace platform::ui
