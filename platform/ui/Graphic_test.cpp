/*
 * Runs a colour tween on an image and an alpha tween on a label in one world, checks both halfway
 * and after the end, then reads back a rendered pixel to confirm that the tweened colour reaches
 * the screen.
 */
#include "platform/ui/Graphic.h"

#include <gtest/gtest.h>

#include "platform/anim/Tween.h"
#include "platform/render/Camera.h"
#include "platform/ui/Label.h"
#include "platform/ui/testing/UiTestWorld.h"

namespace platform::ui {
namespace {
using testing::UiTestWorld;

TEST(Graphic, ColourAndAlphaTweensReachImagesAndLabels) {
    UiTestWorld world;
    world.CreateGameObject("Camera")->AddComponent<render::Camera>()->backgroundColor =
        engine::Color::Black();
    auto* image = world.MakeImage("flash", {540, 960}, {200, 200});
    auto* label = world.MakeRect("text", nullptr, {0, 0}, {1, 1}, {0.5f, 0.5f}, {}, {})
                      ->gameObject()
                      .AddComponent<Label>();
    label->setText("Ação");

    auto colour = anim::TweenColor(image->gameObject(), {1, 0, 0, 1}, 1);
    auto alpha = anim::TweenAlpha(label->gameObject(), 0, 1);
    // Halfway through the one-second tweens, green has gone from 1 to about 0.5, while red starts
    // and ends at 1 and so must not move.
    world.RunFor(0.5f);
    EXPECT_NEAR(image->color.g, 0.5f, 0.05f) << "linear, halfway";
    EXPECT_NEAR(image->color.r, 1, 1e-6);
    EXPECT_NEAR(label->color.a, 0.5f, 0.05f);

    // The total of 1.1 seconds passes the end, so the final values are compared exactly.
    world.RunFor(0.6f);
    EXPECT_TRUE(colour->IsComplete());
    EXPECT_EQ(image->color, engine::Color(1, 0, 0, 1));
    EXPECT_EQ(label->color.a, 0);
    EXPECT_EQ(image->tint(), engine::Color::White()) << "the tween leaves the transition tint alone";
    auto frame = world.renderer().ReadFrame();
    ASSERT_TRUE(frame);
    auto p = world.ToPixels({540, 960});
    EXPECT_EQ(frame->GetPixel(static_cast<int>(p.x), static_cast<int>(p.y)), (render::Pixel{255, 0, 0, 255}));
}

}  // namespace
}  // namespace platform::ui
