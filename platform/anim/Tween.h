#pragma once
#include <cstdint>
#include <functional>
#include <memory>

#include "platform/engine/GameObject.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"

namespace platform::engine {
class World;
}

namespace platform::anim {

// Easing curves, evaluated by tweeny. Linear is the default of every tween.
enum class Ease {
    Linear,
    QuadIn,
    QuadOut,
    QuadInOut,
    CubicIn,
    CubicOut,
    CubicInOut,
    QuartIn,
    QuartOut,
    QuartInOut,
    QuintIn,
    QuintOut,
    QuintInOut,
    SineIn,
    SineOut,
    SineInOut,
    ExpoIn,
    ExpoOut,
    ExpoInOut,
    CircIn,
    CircOut,
    CircInOut,
    BounceIn,
    BounceOut,
    BounceInOut,
    ElasticIn,
    ElasticOut,
    ElasticInOut,
    BackIn,
    BackOut,
    BackInOut,
};

// The eased progress for a linear progress `p` in [0, 1] (0 at 0 and 1 at 1).
float Evaluate(Ease ease, float p);

// A value animated from a start to an end over a duration, updated once per frame in
// FramePhase::Animate on game time (or unscaled time when asked). It counts from the frame it is
// created in. On the last update it delivers the end value exactly, then completes. A tween with
// a target dies (without completing) when the target is destroyed.
class Tween {
  public:
    Tween(engine::World& world, float from, float to, float duration);

    Tween& SetEase(Ease ease);
    Tween& OnUpdate(std::function<void(float)> onUpdate);
    Tween& OnComplete(std::function<void()> onComplete);
    Tween& SetUnscaled(bool unscaled = true);
    Tween& SetTarget(engine::GameObject* target);

    // Stops it; with `complete`, the end value and the completion callback come first.
    void Kill(bool complete = false);

    bool IsActive() const { return !done_; }
    bool IsComplete() const { return completed_; }
    float duration() const { return duration_; }
    float elapsed() const { return static_cast<float>(elapsed_); }
    float value() const { return value_; }
    const engine::GameObject* target() const { return target_.Get(); }
    bool unscaled() const { return unscaled_; }
    bool hasTarget() const { return hasTarget_; }

    // One update; the animation system calls it. False once the tween is over.
    bool Step(float dt);

  private:
    void Finish();

    float from_, to_, duration_;
    double elapsed_ = 0;
    float value_;
    Ease ease_ = Ease::Linear;
    std::function<void(float)> onUpdate_;
    std::function<void()> onComplete_;
    engine::Ref<engine::GameObject> target_;
    bool hasTarget_ = false;
    bool unscaled_ = false;
    bool done_ = false;
    bool completed_ = false;
};

using TweenPtr = std::shared_ptr<Tween>;

// A float from `from` to `to`; `onUpdate` gets each value. Runs in the current world.
TweenPtr TweenFloat(float from, float to, float duration, std::function<void(float)> onUpdate);
// Transform tweens from the object's current value.
TweenPtr TweenLocalPosition(engine::GameObject& target, engine::Vector3 to, float duration);
TweenPtr TweenPosition(engine::GameObject& target, engine::Vector3 to, float duration);
TweenPtr TweenLocalPositionY(engine::GameObject& target, float y, float duration);
TweenPtr TweenPositionY(engine::GameObject& target, float y, float duration);
TweenPtr TweenLocalScale(engine::GameObject& target, engine::Vector3 to, float duration);
// Colour and alpha of whatever draws the object (see ColorAccess.h), from its current colour.
TweenPtr TweenColor(engine::GameObject& target, engine::Color to, float duration);
TweenPtr TweenAlpha(engine::GameObject& target, float to, float duration);
// A width through the caller's setter (a rect transform's width, a sliced sprite's size).
TweenPtr TweenWidth(engine::GameObject& target, float from, float to, float duration,
                    std::function<void(float)> setWidth);

// Kills every tween of `target` (with completion when asked).
void KillTweens(engine::GameObject& target, bool complete = false);

}  // namespace platform::anim
