/*
 * Checks the screen mapping through tables of sizes with expected results, then the layer name and
 * mask helpers. The scale cases also multiply the canvas size back by the scale, so the two
 * functions are held to each other as well as to fixed numbers. Letterbox results are compared
 * exactly because they are whole pixels, while scales need a tolerance for the log and exp steps.
 */
#include "platform/render/Screen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/render/Layers.h"

namespace platform::render {
namespace {

struct ScaleCase {
    int width, height;
    float match;
    float scale;
};

TEST(Screen, ScalesTheReferenceCanvas) {
    // Sizes of the reference shape give the same scale at any match value; the 540x1920 rows
    // differ in shape and so show the match at work.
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
    // A fresh screen is 540x960, half the reference, so pixels double on the way to the canvas.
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
    // Clipped on three sides: x runs from -10 to 590 and is cut to 0..540, y from 900 to 1000 and
    // is cut to 900..960.
    s.SetSafeArea(Rect{-10, 900, 600, 100});
    EXPECT_EQ(s.safeArea(), (Rect{0, 900, 540, 60}));
    s.SetSafeArea(Rect{2000, 2000, 10, 10});  // nothing left: the whole screen
    EXPECT_EQ(s.safeArea(), (Rect{0, 0, 540, 960}));
    s.SetSize(0, -5);
    EXPECT_EQ(s.width(), 1);
    EXPECT_EQ(s.height(), 1);
}

// The portrait screen in an output of any shape: the largest 9:16 area, centred, in whole pixels.
TEST(Screen, LetterboxesAPortraitScreenInAnyOutput) {
    struct Case {
        int width, height;
        Rect fit;
    };
    // For 960x540 the width is 540 * 1080 / 1920 = 303.75, cut to 303, and the left bar is (960 -
    // 303) / 2 = 328. At 541x960 the one spare pixel halves to 0, so it all falls on the right.
    for (auto c : {Case{540, 960, {0, 0, 540, 960}}, Case{960, 540, {328, 0, 303, 540}},
                   Case{1080, 1920, {0, 0, 1080, 1920}}, Case{540, 1000, {0, 20, 540, 960}},
                   Case{1920, 1080, {656, 0, 607, 1080}}, Case{600, 600, {131, 0, 337, 600}},
                   Case{541, 960, {0, 0, 540, 960}}, Case{1, 1, {0, 0, 1, 1}}, Case{0, -3, {0, 0, 1, 1}}}) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        auto fit = Screen::Letterbox(c.width, c.height);
        EXPECT_EQ(fit, c.fit);
        EXPECT_LE(fit.xMax(), std::max(1, c.width));
        EXPECT_LE(fit.yMax(), std::max(1, c.height));
    }
}

TEST(Layers, NamesAndMasks) {
    EXPECT_EQ(Layers::NameToLayer("Player"), Layers::kPlayer);
    EXPECT_EQ(Layers::NameToLayer("UI"), Layers::kUI);
    EXPECT_EQ(Layers::NameToLayer("Nope"), -1);
    EXPECT_EQ(Layers::NameToLayer(""), -1);
    EXPECT_EQ(Layers::LayerToName(8), "Player");
    EXPECT_EQ(Layers::LayerToName(40), "");
    // An unknown name adds no bit to the mask.
    EXPECT_EQ(Layers::Mask({"Default", "Player", "Nope"}), (1u << 0) | (1u << 8));
    EXPECT_EQ(Layers::Bit(-1), 0u);
    EXPECT_EQ(Layers::Bit(32), 0u);
}

}  // namespace
}  // namespace platform::render
