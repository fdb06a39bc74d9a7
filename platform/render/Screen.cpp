#include "platform/render/Screen.h"

#include <algorithm>
#include <cmath>

namespace platform::render {

void Screen::SetSize(int width, int height) {
    width_ = std::max(1, width);
    height_ = std::max(1, height);
}

Rect Screen::safeArea() const {
    Rect full{0, 0, static_cast<float>(width_), static_cast<float>(height_)};
    if (!safeArea_) return full;
    Rect clipped = Rect::Intersect(*safeArea_, full);
    return clipped.empty() ? full : clipped;
}

float Screen::scaleFactor() const {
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

}  // namespace platform::render
