#pragma once
#include <cstdint>

#include "platform/engine/Random.h"

// The turning both fortune wheels share: a target angle A drawn in [360, 1080] degrees, a curve
// parameter t that grows by dt x speed / A (so a spin lasts A / speed seconds), and the slot under
// the pointer read from the start angle z0 plus A.
namespace WheelRules {

inline constexpr float kMinAngle = 360;
inline constexpr float kMaxAngle = 1080;
inline constexpr float kRotationSpeed = 50;
// Degrees turned between two ticks of the rotation sound.
inline constexpr float kDailyTickAngle = 10.6f;
inline constexpr float kBonusTickAngle = 5;

// The slot a turn of `angle` degrees from `z0` stops on, of `slots` in angle order; -1 without slots.
int SlotIndex(float z0, float angle, int slots);
// The target angle, uniform in [minAngle, maxAngle].
float DrawAngle(platform::engine::Random& stream, float minAngle = kMinAngle, float maxAngle = kMaxAngle);
// An angle brought into [0, 360).
float Normalise(float degrees);

// One spin, stepped frame by frame: the wheel's angle is z0 + curve(t) x A (the curve a straight line).
class Turn {
  public:
    Turn() = default;
    Turn(float z0, float angle, float speed = kRotationSpeed) : z0_(z0), angle_(angle), speed_(speed) {}

    // Advances by one frame; false once the spin is over (t past 1), the angle then resting on z0 + A.
    bool Step(float dt);
    // The wheel's angle now.
    float Angle() const;
    float t() const { return t_; }
    float z0() const { return z0_; }
    float target() const { return angle_; }

  private:
    float z0_ = 0, angle_ = kMinAngle, speed_ = kRotationSpeed, t_ = 0;
};

// The rotation sound's tick: a budget of degrees that each frame's turn spends; at zero or below it
// ticks and starts again.
class TickBudget {
  public:
    explicit TickBudget(float every) : every_(every), left_(every) {}
    // True when this change of the turned angle makes a tick.
    bool Spend(float change);

  private:
    float every_, left_;
};

// True when the wheel, turning from `before` to `after` degrees, brings a slot edge under the pointer
// (the title's trigger): the wheel's edges sit every 360 / slots degrees.
bool CrossesEdge(float before, float after, int slots);

}  // namespace WheelRules
