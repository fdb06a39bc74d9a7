/*
 * Runs one object's state machine. Play, SetTrigger, SetBool and Rebind change its state between
 * updates; Tick then works in a fixed order: advance the clip time, pose the object, collect the
 * events passed over, take at most one transition, and send the events last. States begin through
 * Enter, which keeps the clip time, the entry flags and the frame number in step. The controller
 * is shared and read-only, while triggers, bools and time belong to this animator.
 */
#include "platform/anim/Animator.h"

#include <cmath>
#include <utility>
#include <vector>

#include "platform/anim/AnimationEvents.h"
#include "platform/anim/AnimationSystem.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/World.h"

namespace platform::anim {

using engine::Log;

void Animator::Awake() {
    if (!registered_) {
        AnimationSystem::Of(world()).Add(this);
        registered_ = true;
    }
}

void Animator::OnDisable() {
    // Deactivating the object (not just this component) starts it over, so a panel that is shown
    // again opens from its default state.
    if (!gameObject().activeInHierarchy()) Rebind();
}

void Animator::SetController(std::shared_ptr<const AnimatorController> controller) {
    // Setting the same controller again is no restart: the state and the parameters stay as they
    // are.
    if (controller == controller_) return;
    controller_ = std::move(controller);
    Rebind();
}

void Animator::Rebind() {
    triggers_.clear();
    bools_.clear();
    state_ = -1;
    if (!controller_) return;
    // A copy, so SetBool changes this animator's values and leaves the shared defaults alone.
    bools_ = controller_->bools;
    Enter(controller_->defaultStateIndex(), 0);
}

void Animator::SetTrigger(const std::string& trigger) {
    if (!controller_) return;
    if (!controller_->HasTrigger(trigger)) {
        Log::Warning("Animator on '{}': controller '{}' has no trigger '{}'", name(), controller_->name,
                     trigger);
        return;
    }
    triggers_.insert(trigger);
}

void Animator::ResetTrigger(const std::string& trigger) {
    triggers_.erase(trigger);
}

void Animator::SetBool(const std::string& parameter, bool value) {
    if (!controller_) return;
    if (!controller_->HasBool(parameter)) {
        Log::Warning("Animator on '{}': controller '{}' has no bool '{}'", name(), controller_->name,
                     parameter);
        return;
    }
    bools_[parameter] = value;
}

bool Animator::GetBool(const std::string& parameter) const {
    auto it = bools_.find(parameter);
    return it != bools_.end() && it->second;
}

void Animator::Play(const std::string& state, float normalizedTime) {
    if (!controller_) return;
    int index = controller_->FindState(state);
    if (index < 0) {
        Log::Warning("Animator on '{}': controller '{}' has no state '{}'", name(), controller_->name, state);
        return;
    }
    const auto& clip = controller_->states[index].clip;
    // Turns the normalised time into clip seconds: 0.5 on a 2 second clip starts at 1. A state
    // without a clip starts at 0.
    Enter(index, clip ? normalizedTime * clip->length : 0);
}

const AnimatorState* Animator::State() const {
    if (!controller_ || state_ < 0) return nullptr;
    return &controller_->states[state_];
}

void Animator::Enter(int state, float clipTime) {
    state_ = state;
    time_ = clipTime;
    fromStart_ = true;
    updatedInState_ = false;
    // Entered between frames, the next frame's update may already leave the state.
    enteredFrame_ = world().clock().frameCount();
}

float Animator::NormalizedTime() const {
    const AnimatorState* s = State();
    if (!s) return 0;
    // With no length to divide by, the state counts as unplayed (0) until its first update and as
    // finished (1) after it, so an exit time of 1 still works on an empty state.
    if (!s->clip || s->clip->length <= 0) return updatedInState_ ? 1.0f : 0.0f;
    return time_ / s->clip->length;
}

const std::string& Animator::currentStateName() const {
    static const std::string none;
    const AnimatorState* s = State();
    return s ? s->name : none;
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
    AnimatorStateInfo info;
    const AnimatorState* s = State();
    if (layer != 0 || !s) return info;
    info.name = s->name;
    float clipLength = s->clip ? s->clip->length : 0;
    // A 2 second clip at speed -2 reports 1 second. Speed 0 reports the plain clip length instead
    // of dividing by zero.
    info.length = s->speed != 0 ? clipLength / std::fabs(s->speed) : clipLength;
    info.normalizedTime = NormalizedTime();
    return info;
}

namespace {

// Events of `clip` whose (unwrapped) times fall in (from, to], or [from, to] when `inclusive`.
void CollectEvents(const Clip& clip, float from, float to, bool inclusive, std::vector<ClipEvent>& out) {
    // Time that ran backwards, as under a negative speed, fires nothing.
    if (clip.events.empty() || to < from) return;
    // The open start keeps an event on the border of two updates from firing twice; the inclusive
    // form lets an event at the very start of a state fire at all.
    auto inRange = [&](float t) { return (inclusive ? t >= from : t > from) && t <= to; };
    if (!clip.loop || clip.length <= 0) {
        for (auto& e : clip.events)
            if (inRange(e.time)) out.push_back(e);
        return;
    }
    // Passes through the clip that the step touches. With length 2, a step from 3.5 to 4.5 covers
    // passes 1 and 2; an event at 0.25 is tried at 2.25 and 4.25, and only 4.25 is in range.
    float first = std::floor(from / clip.length);
    float last = std::floor(to / clip.length);
    // A huge step over a tiny looping clip fires each event a bounded number of times.
    if (last - first > 64) first = last - 64;
    for (float k = first; k <= last; ++k)
        for (auto& e : clip.events)
            if (inRange(e.time + k * clip.length)) out.push_back(e);
}

bool ConditionsHold(const Transition& t, const std::set<std::string>& triggers,
                    const std::map<std::string, bool>& bools) {
    for (auto& c : t.conditions) {
        if (c.kind == Condition::Kind::Trigger) {
            if (!triggers.count(c.parameter)) return false;
        } else {
            // A bool that is not in the map counts as false.
            auto it = bools.find(c.parameter);
            bool v = it != bools.end() && it->second;
            if (v != c.value) return false;
        }
    }
    return true;
}

}  // namespace

void Animator::Tick(float dt) {
    if (!controller_ || state_ < 0) return;
    // The references to the state and the chosen transition point into this controller, so it has
    // to live until the end of the tick.
    auto keep = controller_;  // an event handler may replace the controller
    const AnimatorState& s = controller_->states[state_];
    const std::int64_t frame = world().clock().frameCount();

    float before = time_;
    time_ += dt * speed_ * s.speed;
    // Playing backwards stops at the start, except in a looping clip, whose time may go below
    // zero.
    if (time_ < 0 && !(s.clip && s.clip->loop)) time_ = 0;
    std::vector<ClipEvent> events;
    if (s.clip) {
        s.clip->Apply(gameObject(), time_);
        // Must come before any transition, since Enter resets the time and the start flag these
        // events are picked by.
        CollectEvents(*s.clip, before, time_, fromStart_, events);
    }
    fromStart_ = false;
    updatedInState_ = true;

    // A state entered during this frame is posed but not left, even if its conditions already
    // hold.
    if (enteredFrame_ != frame) {
        float normalized = NormalizedTime();
        const Transition* chosen = nullptr;
        // Transitions from any state come first, then the current state's, each in file order.
        for (int pass = 0; pass < 2 && !chosen; ++pass)
            for (auto& t : controller_->transitions) {
                bool any = t.from == "*";
                // The first pass takes only "*" transitions, the second only those that name the
                // current state.
                if (pass == 0 ? !any : (any || t.from != s.name)) continue;
                if (any && !t.canTransitionToSelf && t.to == s.name) continue;
                // An exit time of 0.75 on a 2 second clip blocks the transition until the clip
                // time reaches 1.5.
                if (t.hasExitTime && normalized < t.exitTime) continue;
                if (!ConditionsHold(t, triggers_, bools_)) continue;
                chosen = &t;
                break;
            }
        if (chosen) {
            // Only the triggers of the chosen transition are used up; others stay set for later
            // updates. This has to happen before the handlers below run, or a trigger set by one
            // of them could be erased.
            for (auto& c : chosen->conditions)
                if (c.kind == Condition::Kind::Trigger) triggers_.erase(c.parameter);
            Enter(controller_->FindState(chosen->to), 0);
            // Shows the first pose of the new state in this same frame rather than leaving the old
            // pose up until the next update.
            if (auto& clip = controller_->states[state_].clip) clip->Apply(gameObject(), 0);
        }
    }

    // Handlers run after the state has settled, because they may call Play, swap the controller or
    // destroy this object.
    if (events.empty()) return;
    engine::Ref<Animator> self(this);
    auto* receivers = GetComponent<AnimationEventReceivers>();
    engine::Ref<AnimationEventReceivers> target(receivers);
    for (auto& e : events) {
        // The previous handler may have destroyed this animator, and then nothing of it may be
        // touched, not even its name for the warning.
        if (!self) return;
        if (!target || !target->Send(e.function, e.argument))
            Log::Warning("Animation event '{}' on '{}' has no receiver", e.function, self->name());
    }
}

}  // namespace platform::anim
