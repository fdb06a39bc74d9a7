#include "platform/ui/Canvas.h"

#include <gtest/gtest.h>

#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/testing/UiTestWorld.h"

namespace platform::ui {
namespace {
using render::Pixel;
using testing::UiTestWorld;

constexpr Pixel kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255}, kBlack{0, 0, 0, 255};

// Headless frames of the default 540 x 960 screen: a canvas unit is half a pixel.
struct PixelFixture {
    UiTestWorld world;
    std::shared_ptr<render::Texture> frame;
    PixelFixture() {
        auto* cam = world.CreateGameObject("Camera")->AddComponent<render::Camera>();
        cam->backgroundColor = engine::Color::Black();
    }
    void Render() {
        world.RunFrames(1);
        frame = world.renderer().ReadFrame();
        ASSERT_TRUE(frame);
    }
    // The pixel at a canvas point.
    Pixel At(Vector2 canvas) {
        auto p = world.ToPixels(canvas);
        return frame->GetPixel(static_cast<int>(p.x), static_cast<int>(p.y));
    }
    Image* Solid(const char* name, Vector2 center, Vector2 size, engine::Color c,
                 engine::GameObject* parent = nullptr) {
        auto* image = world.MakeImage(name, center, size, parent);
        image->color = c;
        return image;
    }
};

TEST(Canvas, DrawsImagesInHierarchyOrderOverTheWorld) {
    PixelFixture f;
    // A world sprite under the whole canvas.
    auto texture = render::Texture::Create(8, 8);
    texture->Fill(kBlue);
    auto* sprite = f.world.CreateGameObject("world")->AddComponent<render::SpriteRenderer>();
    sprite->sprite = render::Sprite::Create(texture, {0.5f, 0.5f}, 0.5f);  // 16 x 16 world units
    sprite->sortingOrder = 1000;

    f.Solid("red", {300, 300}, {200, 200}, engine::Color(1, 0, 0));
    f.Solid("green", {380, 300}, {200, 200}, engine::Color(0, 1, 0));
    f.Render();
    EXPECT_EQ(f.At({230, 300}), kRed);
    EXPECT_EQ(f.At({450, 300}), kGreen);  // the later sibling covers the overlap
    EXPECT_EQ(f.At({320, 300}), kGreen);
    EXPECT_EQ(f.At({800, 800}), kBlue);  // the world shows where there is no UI
}

TEST(Canvas, DrawsAButtonWithItsTintAndHonoursGroupsMasksAndFills) {
    PixelFixture f;
    auto* buttonImage = f.Solid("button", {540, 1200}, {300, 120}, engine::Color::White());
    auto* button = buttonImage->gameObject().AddComponent<Button>();
    button->colors.normalColor = {0, 1, 0, 1};  // tinted green
    button->colors.fadeDuration = 0;
    auto* label = f.world.MakeRect("label", &buttonImage->gameObject(), {0, 0}, {1, 1}, {0.5f, 0.5f}, {}, {})
                      ->gameObject()
                      .AddComponent<Label>();
    label->setText("JOGAR ♠");
    label->color = engine::Color::Black();
    label->setFontSize(60);
    label->setAlignment(render::HorizontalAlign::Center);
    label->setVerticalAlignment(render::VerticalAlign::Middle);

    auto* hidden = f.Solid("hidden", {200, 200}, {100, 100}, engine::Color(1, 0, 0));
    hidden->gameObject().AddComponent<CanvasGroup>()->alpha = 0;

    auto* bar = f.Solid("bar", {540, 600}, {400, 40}, engine::Color(1, 0, 0));
    bar->type = Image::Type::Filled;
    bar->fillMethod = Image::FillMethod::Horizontal;
    bar->setFillAmount(0.5f);

    auto* mask = f.Solid("mask", {540, 300}, {200, 100}, engine::Color(0, 0, 1));
    mask->gameObject().AddComponent<RectMask2D>();
    auto* inside = f.Solid("inside", {100, 50}, {400, 60}, engine::Color(1, 0, 0), &mask->gameObject());
    (void)inside;

    f.Render();
    EXPECT_EQ(f.At({400, 1200}), kGreen);
    EXPECT_EQ(f.At({680, 1240}), kGreen);
    // The label draws dark glyphs somewhere on the button's middle row.
    int dark = 0;
    for (float x = 400; x < 680; x += 2)
        if (auto p = f.At({x, 1200}); p.g < 100) ++dark;
    EXPECT_GT(dark, 5);
    EXPECT_EQ(f.At({200, 200}), kBlack);  // alpha 0: nothing drawn
    EXPECT_EQ(f.At({400, 600}), kRed);    // the filled left half
    EXPECT_EQ(f.At({700, 600}), kBlack);  // the empty right half
    EXPECT_EQ(f.At({540, 300}), kRed);    // inside the mask
    EXPECT_EQ(f.At({720, 300}), kBlack);  // the child sticks out, clipped by the mask

    // Pressing tints it by the pressed colour (multiplied into green).
    button->colors.pressedColor = {0.5f, 0.5f, 0.5f, 1};
    f.world.Down({540, 1200});
    f.Render();
    EXPECT_NEAR(f.At({400, 1240}).g, 128, 2);
    f.world.Up({540, 1200});
    f.world.RunFrames(1);
}

}  // namespace
}  // namespace platform::ui
