/*
 * Maps a pixel output onto the fixed reference canvas. A single scale factor, computed from the
 * stored size and match value at each call, drives the canvas size and both coordinate
 * conversions, so they follow a resize at once. Letterbox stands apart: it is static and uses
 * whole-number arithmetic on the output size it is given.
 */
#include "platform/render/Screen.h"

#include <algorithm>
#include <cmath>

namespace platform::render {

void Screen::SetSize(int width, int height) {
    // At least one pixel per side keeps the logarithms in scaleFactor finite and its result above
    // zero.
    width_ = std::max(1, width);
    height_ = std::max(1, height);
}

Rect Screen::safeArea() const {
    Rect full{0, 0, static_cast<float>(width_), static_cast<float>(height_)};
    if (!safeArea_) return full;
    Rect clipped = Rect::Intersect(*safeArea_, full);
    // An area wholly off the screen counts as unset.
    return clipped.empty() ? full : clipped;
}

float Screen::scaleFactor() const {
    // Blending logarithms makes halving and doubling cancel out. For 540x1920 at match 0.5, logW
    // is -1 and logH is 0, giving 2^-0.5 = 0.7071.
    float logW = std::log2(width_ / kReferenceResolution.x);
    float logH = std::log2(height_ / kReferenceResolution.y);
    float m = std::clamp(match_, 0.0f, 1.0f);
    return std::exp2(logW + (logH - logW) * m);
}

engine::Vector2 Screen::canvasSize() const {
    float s = scaleFactor();
    return {width_ / s, height_ / s};
}

engine::Vector2 Screen::ScreenToCanvas(engine::Vector2 pixels) const {
    return pixels * (1.0f / scaleFactor());
}

engine::Vector2 Screen::CanvasToScreen(engine::Vector2 canvas) const {
    return canvas * scaleFactor();
}

Rect Screen::Letterbox(int outputWidth, int outputHeight) {
    const int w = std::max(1, outputWidth), h = std::max(1, outputHeight);
    const auto refW = static_cast<long long>(kReferenceResolution.x);
    const auto refH = static_cast<long long>(kReferenceResolution.y);
    // Rounded down, so the rectangle never leaves the output and one side always fills it.
    int fitW = w, fitH = h;
    // Cross-multiplying compares the aspect ratios without rounding, and 64 bits hold the
    // products.
    if (static_cast<long long>(w) * refH > static_cast<long long>(h) * refW)
        fitW = std::max(1, static_cast<int>(static_cast<long long>(h) * refW / refH));
    else
        fitH = std::max(1, static_cast<int>(static_cast<long long>(w) * refH / refW));
    return {static_cast<float>((w - fitW) / 2), static_cast<float>((h - fitH) / 2), static_cast<float>(fitW),
            static_cast<float>(fitH)};
}

}  // namespace platform::render
