#pragma once
#include <optional>

#include "platform/engine/Math.h"
#include "platform/render/Rect.h"

namespace platform::render {

// The output size in pixels and how the reference canvas (1080 x 1920, portrait) maps onto it. Pixel
// coordinates here have their origin at the bottom-left with y up, like canvas units.
class Screen {
  public:
    static constexpr engine::Vector2 kReferenceResolution{1080, 1920};
    static constexpr int kDefaultWidth = 540;
    static constexpr int kDefaultHeight = 960;

    int width() const { return width_; }
    int height() const { return height_; }
    void SetSize(int width, int height);

    // The part of the screen not covered by notches or rounded corners; the whole screen unless set.
    Rect safeArea() const;
    void SetSafeArea(std::optional<Rect> pixels) { safeArea_ = pixels; }

    // 0 matches the reference width, 1 the height; in between, a logarithmic blend of the two.
    float matchWidthOrHeight() const { return match_; }
    void setMatchWidthOrHeight(float match) { match_ = match; }

    // Pixels per canvas unit (0.5 at the default window).
    float scaleFactor() const;
    // The canvas size in canvas units (the reference size when the aspect ratio matches).
    engine::Vector2 canvasSize() const;
    engine::Vector2 ScreenToCanvas(engine::Vector2 pixels) const;
    engine::Vector2 CanvasToScreen(engine::Vector2 canvas) const;

    // Where a portrait screen of the reference's shape sits in an output of that size: the largest
    // 9:16 rectangle, centred, with bars on the other sides (whole pixels, origin top-left).
    static Rect Letterbox(int outputWidth, int outputHeight);

  private:
    int width_ = kDefaultWidth;
    int height_ = kDefaultHeight;
    float match_ = 0.5f;
    std::optional<Rect> safeArea_;
};

}  // namespace platform::render
