/*
 * Does the angle arithmetic of a spin without knowing about any scene: SlotIndex works out the
 * result from start and target, while Turn and TickBudget carry the state that changes from frame
 * to frame.
 */
#include "progression/wheels/WheelRules.h"

#include <algorithm>
#include <cmath>

namespace WheelRules {

float Normalise(float degrees) {
    float r = std::fmod(degrees, 360.0f);
    // fmod keeps the sign of its input, so -90 stays -90 here and becomes 270.
    if (r < 0) r += 360;
    // A tiny negative plus 360 can round to exactly 360 in float, which must count as 0.
    return r >= 360 ? 0 : r;
}

int SlotIndex(float z0, float angle, int slots) {
    if (slots <= 0) return -1;
    const double total = static_cast<double>(z0) + angle;
    const double rest = total - 360.0 * std::floor(total / 360.0);
    // For z0 90, angle 719 and 8 slots: total 809, rest 89, width 45, index 1.
    int index = static_cast<int>(std::floor(rest / (360.0 / slots)));
    // Rounding at the top edge never leaves the wheel.
    return std::clamp(index, 0, slots - 1);
}

float DrawAngle(platform::engine::Random& stream, float minAngle, float maxAngle) {
    return stream.Range(minAngle, maxAngle);
}

bool Turn::Step(float dt) {
    if (t_ > 1) return false;
    // A target of zero would never end the spin.
    t_ += angle_ > 0 ? dt * speed_ / angle_ : 2;
    return t_ <= 1;
}

float Turn::Angle() const {
    return z0_ + std::min(t_, 1.0f) * angle_;
}

bool TickBudget::Spend(float change) {
    left_ -= std::fabs(change);
    if (left_ > 0) return false;
    // The overshoot is dropped, not carried over: spending 6 of 5 leaves a full 5 again.
    left_ = every_;
    return true;
}

bool CrossesEdge(float before, float after, int slots) {
    if (slots <= 0) return false;
    const double width = 360.0 / slots;
    return std::floor(after / width) != std::floor(before / width);
}

}  // namespace WheelRules
