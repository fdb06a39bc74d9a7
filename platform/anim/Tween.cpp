/*
 * Builds tweens, hands them to their world's AnimationSystem and advances them one step at a time.
 * The transform and colour helpers read the start value at the call, run a plain tween from 0 to 1
 * and interpolate in its update callback, so easing is applied in one place, Step. A tween ends
 * through Finish, which runs the completion callback once, or quietly through done_ when it is
 * killed or its target is gone.
 */
#include "platform/anim/Tween.h"

#include <tweeny/tweeny.h>

#include <algorithm>

#include "platform/anim/AnimationSystem.h"
#include "platform/anim/ColorAccess.h"
#include "platform/engine/World.h"

namespace platform::anim {

using engine::Color;
using engine::GameObject;
using engine::Vector3;
using engine::World;

float Evaluate(Ease ease, float p) {
    using E = tweeny::easing;
    // Only the input is limited: 1.2 counts as 1, while curves such as BackOut may still return
    // values above 1 on the way.
    p = std::clamp(p, 0.0f, 1.0f);
    switch (ease) {
        case Ease::Linear:
            return E::linear.run(p, 0.0f, 1.0f);
        case Ease::QuadIn:
            return E::quadraticIn.run(p, 0.0f, 1.0f);
        case Ease::QuadOut:
            return E::quadraticOut.run(p, 0.0f, 1.0f);
        case Ease::QuadInOut:
            return E::quadraticInOut.run(p, 0.0f, 1.0f);
        case Ease::CubicIn:
            return E::cubicIn.run(p, 0.0f, 1.0f);
        case Ease::CubicOut:
            return E::cubicOut.run(p, 0.0f, 1.0f);
        case Ease::CubicInOut:
            return E::cubicInOut.run(p, 0.0f, 1.0f);
        case Ease::QuartIn:
            return E::quarticIn.run(p, 0.0f, 1.0f);
        case Ease::QuartOut:
            return E::quarticOut.run(p, 0.0f, 1.0f);
        case Ease::QuartInOut:
            return E::quarticInOut.run(p, 0.0f, 1.0f);
        case Ease::QuintIn:
            return E::quinticIn.run(p, 0.0f, 1.0f);
        case Ease::QuintOut:
            return E::quinticOut.run(p, 0.0f, 1.0f);
        case Ease::QuintInOut:
            return E::quinticInOut.run(p, 0.0f, 1.0f);
        case Ease::SineIn:
            return E::sinusoidalIn.run(p, 0.0f, 1.0f);
        case Ease::SineOut:
            return E::sinusoidalOut.run(p, 0.0f, 1.0f);
        case Ease::SineInOut:
            return E::sinusoidalInOut.run(p, 0.0f, 1.0f);
        case Ease::ExpoIn:
            return E::exponentialIn.run(p, 0.0f, 1.0f);
        case Ease::ExpoOut:
            return E::exponentialOut.run(p, 0.0f, 1.0f);
        case Ease::ExpoInOut:
            return E::exponentialInOut.run(p, 0.0f, 1.0f);
        case Ease::CircIn:
            return E::circularIn.run(p, 0.0f, 1.0f);
        case Ease::CircOut:
            return E::circularOut.run(p, 0.0f, 1.0f);
        case Ease::CircInOut:
            return E::circularInOut.run(p, 0.0f, 1.0f);
        case Ease::BounceIn:
            return E::bounceIn.run(p, 0.0f, 1.0f);
        case Ease::BounceOut:
            return E::bounceOut.run(p, 0.0f, 1.0f);
        case Ease::BounceInOut:
            return E::bounceInOut.run(p, 0.0f, 1.0f);
        case Ease::ElasticIn:
            return E::elasticIn.run(p, 0.0f, 1.0f);
        case Ease::ElasticOut:
            return E::elasticOut.run(p, 0.0f, 1.0f);
        case Ease::ElasticInOut:
            return E::elasticInOut.run(p, 0.0f, 1.0f);
        case Ease::BackIn:
            return E::backIn.run(p, 0.0f, 1.0f);
        case Ease::BackOut:
            return E::backOut.run(p, 0.0f, 1.0f);
        case Ease::BackInOut:
            return E::backInOut.run(p, 0.0f, 1.0f);
    }
    // Reached only by a value outside the enum, which then acts as linear.
    return p;
}

// A negative duration becomes 0, which makes the first Step the last. Constructing does not
// schedule the tween; the helpers below add it to the AnimationSystem.
Tween::Tween(World& /*world*/, float from, float to, float duration)
    : from_(from), to_(to), duration_(std::max(0.0f, duration)), value_(from) {}

Tween& Tween::SetEase(Ease ease) {
    ease_ = ease;
    return *this;
}
Tween& Tween::OnUpdate(std::function<void(float)> onUpdate) {
    onUpdate_ = std::move(onUpdate);
    return *this;
}
Tween& Tween::OnComplete(std::function<void()> onComplete) {
    onComplete_ = std::move(onComplete);
    return *this;
}
Tween& Tween::SetUnscaled(bool unscaled) {
    unscaled_ = unscaled;
    return *this;
}
Tween& Tween::SetTarget(GameObject* target) {
    target_ = target;
    // Kept beside target_ because a destroyed target reads as null, and that must differ from
    // never having had one.
    hasTarget_ = target != nullptr;
    return *this;
}

void Tween::Kill(bool complete) {
    if (done_) return;
    // With the target gone, even a completing kill runs no callback, since the update would reach
    // into the destroyed object.
    if (!complete || (hasTarget_ && !target_)) {
        done_ = true;
        return;
    }
    value_ = to_;
    if (onUpdate_) onUpdate_(value_);
    Finish();
}

void Tween::Finish() {
    if (done_) return;
    // Both flags are set before the callback runs, so it sees a finished tween, and a Kill from
    // inside it returns at once.
    done_ = true;
    completed_ = true;
    // Moved into a local so that the function stays alive while it runs, even if it sets a new
    // OnComplete, and its captures are freed afterwards.
    if (auto fn = std::move(onComplete_)) fn();
}

bool Tween::Step(float dt) {
    if (done_) return false;
    if (hasTarget_ && !target_) {
        done_ = true;
        return false;
    }
    elapsed_ += dt;
    // The zero duration is tested first, so the division below never sees it.
    bool end = duration_ <= 0 || elapsed_ >= duration_;
    // The end value is assigned, not computed, so rounding cannot miss it. From 4 to 0 over 2
    // seconds, linear, an elapsed time of 1 gives 4 + (0 - 4) * 0.5 = 2.
    value_ = end ? to_ : from_ + (to_ - from_) * Evaluate(ease_, static_cast<float>(elapsed_ / duration_));
    if (onUpdate_) onUpdate_(value_);
    if (end) Finish();
    // Reads the flag again because the update callback may have killed the tween during this step.
    return !done_;
}

namespace {

World& WorldOf(GameObject* target) {
    if (target) return target->world();
    World* w = World::Current();
    if (!w) throw std::logic_error("a tween needs a running world");
    return *w;
}

// The tween's value is the eased progress itself, so `onUpdate` gets 0 to 1 and must map it to the
// property.
TweenPtr Start(GameObject* target, float duration, std::function<void(float)> onUpdate) {
    World& world = WorldOf(target);
    auto tween = std::make_shared<Tween>(world, 0.0f, 1.0f, duration);
    tween->OnUpdate(std::move(onUpdate));
    if (target) tween->SetTarget(target);
    AnimationSystem::Of(world).Add(tween);
    return tween;
}

// Not clamped, so a curve that overshoots carries through: from 0 to 10, a `t` of 1.1 gives 11.
Vector3 Lerp(Vector3 a, Vector3 b, float t) {
    return a + (b - a) * t;
}

Color Lerp(Color a, Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

}  // namespace

// No target is set here, so whatever `onUpdate` captures must live until the tween ends, unless
// the caller sets a target or kills it.
TweenPtr TweenFloat(float from, float to, float duration, std::function<void(float)> onUpdate) {
    World& world = WorldOf(nullptr);
    auto tween = std::make_shared<Tween>(world, from, to, duration);
    tween->OnUpdate(std::move(onUpdate));
    AnimationSystem::Of(world).Add(tween);
    return tween;
}

TweenPtr TweenLocalPosition(GameObject& target, Vector3 to, float duration) {
    Vector3 from = target.transform().localPosition();
    // A bare pointer is enough in the callback, because Start sets the same object as target and
    // Step checks it before each update.
    GameObject* t = &target;
    return Start(t, duration, [t, from, to](float v) { t->transform().setLocalPosition(Lerp(from, to, v)); });
}

TweenPtr TweenPosition(GameObject& target, Vector3 to, float duration) {
    Vector3 from = target.transform().position();
    GameObject* t = &target;
    return Start(t, duration, [t, from, to](float v) { t->transform().setPosition(Lerp(from, to, v)); });
}

TweenPtr TweenLocalPositionY(GameObject& target, float y, float duration) {
    float from = target.transform().localPosition().y;
    GameObject* t = &target;
    return Start(t, duration, [t, from, y](float v) {
        // Read afresh on each update, so x and z keep whatever else moves them meanwhile. With y
        // going from 1 to 3, progress 0.5 writes 2.
        auto p = t->transform().localPosition();
        p.y = from + (y - from) * v;
        t->transform().setLocalPosition(p);
    });
}

TweenPtr TweenPositionY(GameObject& target, float y, float duration) {
    float from = target.transform().position().y;
    GameObject* t = &target;
    return Start(t, duration, [t, from, y](float v) {
        auto p = t->transform().position();
        p.y = from + (y - from) * v;
        t->transform().setPosition(p);
    });
}

TweenPtr TweenLocalScale(GameObject& target, Vector3 to, float duration) {
    Vector3 from = target.transform().localScale();
    GameObject* t = &target;
    return Start(t, duration, [t, from, to](float v) { t->transform().setLocalScale(Lerp(from, to, v)); });
}

TweenPtr TweenColor(GameObject& target, Color to, float duration) {
    // An object that no accessor knows starts from white; its SetColor calls then change nothing,
    // but the tween still runs its time and completes.
    Color from = GetColor(target).value_or(Color::White());
    GameObject* t = &target;
    return Start(t, duration, [t, from, to](float v) { SetColor(*t, Lerp(from, to, v)); });
}

TweenPtr TweenAlpha(GameObject& target, float to, float duration) {
    float from = GetColor(target).value_or(Color::White()).a;
    GameObject* t = &target;
    return Start(t, duration, [t, from, to](float v) {
        // Takes the current colour each time and replaces only alpha, so red, green and blue may
        // change while the fade runs.
        Color c = GetColor(*t).value_or(Color::White());
        c.a = from + (to - from) * v;
        SetColor(*t, c);
    });
}

TweenPtr TweenWidth(GameObject& target, float from, float to, float duration,
                    std::function<void(float)> setWidth) {
    World& world = target.world();
    auto tween = std::make_shared<Tween>(world, from, to, duration);
    // The target only bounds the tween's life here; the width itself goes to the caller's setter,
    // already eased.
    tween->OnUpdate(std::move(setWidth)).SetTarget(&target);
    AnimationSystem::Of(world).Add(tween);
    return tween;
}

void KillTweens(GameObject& target, bool complete) {
    AnimationSystem::Of(target.world()).KillTweens(&target, complete);
}

}  // namespace platform::anim
