/*
 * Stores a rectangle as its lower corner and size and derives the far edges from them, so changing
 * x or y moves the whole rectangle.
 */
#pragma once
#include <algorithm>

#include "platform/engine/Math.h"

namespace platform::render {

// An axis-aligned rectangle; y points up unless a comment says otherwise.
struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    constexpr Rect() = default;
    constexpr Rect(float x_, float y_, float w, float h) : x(x_), y(y_), width(w), height(h) {}
    constexpr float xMax() const { return x + width; }
    constexpr float yMax() const { return y + height; }
    constexpr engine::Vector2 center() const { return {x + width / 2, y + height / 2}; }
    constexpr bool Contains(engine::Vector2 p) const {
        // The far edges are excluded, so a point on the border of two touching rectangles belongs
        // to one of them.
        return p.x >= x && p.x < xMax() && p.y >= y && p.y < yMax();
    }
    constexpr bool empty() const { return width <= 0 || height <= 0; }
    constexpr bool operator==(const Rect&) const = default;
    static Rect Intersect(const Rect& a, const Rect& b) {
        float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
        float x1 = std::min(a.xMax(), b.xMax()), y1 = std::min(a.yMax(), b.yMax());
        // Without the clamp, disjoint inputs would give a negative size: x 0..10 and 20..30 give
        // x0 = 20, x1 = 10 and so width 0.
        return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
    }
};

}  // namespace platform::render
