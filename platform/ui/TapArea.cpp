#include "platform/ui/TapArea.h"

#include <cmath>

#include "platform/engine/Transform.h"

namespace platform::ui {

bool TapArea::Contains(engine::Vector2 world) const {
    auto m = transform().LocalToWorld();
    // Only the 2D part is inverted: a z-scale of 0 leaves the area tappable.
    float a = m.m[0], b = m.m[4], c = m.m[1], d = m.m[5];
    float det = a * d - b * c;
    if (std::abs(det) < 1e-12f) return false;
    float px = world.x - m.m[12], py = world.y - m.m[13];
    float lx = (d * px - b * py) / det - offset.x;
    float ly = (-c * px + a * py) / det - offset.y;
    return std::abs(lx) <= size.x / 2 && std::abs(ly) <= size.y / 2;
}

}  // namespace platform::ui
