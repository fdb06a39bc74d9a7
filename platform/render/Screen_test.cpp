#include "platform/render/Screen.h"

#include <gtest/gtest.h>

#include "platform/render/Layers.h"

namespace platform::render {
namespace {

struct ScaleCase {
    int width, height;
    float match;
    float scale;
};

TEST(Screen, ScalesTheReferenceCanvas) {
    for (auto c : {ScaleCase{540, 960, 0.5f, 0.5f}, ScaleCase{1080, 1920, 0.5f, 1},
                   ScaleCase{1080, 1920, 0, 1}, ScaleCase{540, 1920, 0, 0.5f}, ScaleCase{540, 1920, 1, 1},
                   ScaleCase{540, 1920, 0.5f, 0.70710678f}, ScaleCase{2160, 3840, 0.5f, 2}}) {
        Screen s;
        s.SetSize(c.width, c.height);
        s.setMatchWidthOrHeight(c.match);
        EXPECT_NEAR(s.scaleFactor(), c.scale, 1e-4f) << c.width << "x" << c.height << " match " << c.match;
        auto size = s.canvasSize();
        EXPECT_NEAR(size.x * s.scaleFactor(), c.width, 1e-2f);
        EXPECT_NEAR(size.y * s.scaleFactor(), c.height, 1e-2f);
    }
    Screen s;
    EXPECT_EQ(s.canvasSize(), Screen::kReferenceResolution);
    EXPECT_EQ(s.ScreenToCanvas({270, 480}), (engine::Vector2{540, 960}));
    EXPECT_EQ(s.CanvasToScreen({540, 960}), (engine::Vector2{270, 480}));
}

TEST(Screen, SafeAreaDefaultsToTheScreenAndStaysInside) {
    Screen s;
    EXPECT_EQ(s.safeArea(), (Rect{0, 0, 540, 960}));
    s.SetSafeArea(Rect{0, 40, 540, 880});
    EXPECT_EQ(s.safeArea(), (Rect{0, 40, 540, 880}));
    s.SetSafeArea(Rect{-10, 900, 600, 100});
    EXPECT_EQ(s.safeArea(), (Rect{0, 900, 540, 60}));
    s.SetSafeArea(Rect{2000, 2000, 10, 10});  // nothing left: the whole screen
    EXPECT_EQ(s.safeArea(), (Rect{0, 0, 540, 960}));
    s.SetSize(0, -5);
    EXPECT_EQ(s.width(), 1);
    EXPECT_EQ(s.height(), 1);
}

TEST(Layers, NamesAndMasks) {
    EXPECT_EQ(Layers::NameToLayer("Player"), Layers::kPlayer);
    EXPECT_EQ(Layers::NameToLayer("UI"), Layers::kUI);
    EXPECT_EQ(Layers::NameToLayer("Nope"), -1);
    EXPECT_EQ(Layers::NameToLayer(""), -1);
    EXPECT_EQ(Layers::LayerToName(8), "Player");
    EXPECT_EQ(Layers::LayerToName(40), "");
    EXPECT_EQ(Layers::Mask({"Default", "Player", "Nope"}), (1u << 0) | (1u << 8));
    EXPECT_EQ(Layers::Bit(-1), 0u);
    EXPECT_EQ(Layers::Bit(32), 0u);
}

}  // namespace
}  // namespace platform::render
