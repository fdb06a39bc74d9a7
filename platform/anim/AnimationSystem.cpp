/*
 * Drives the animation of one world from a single frame hook. Add fills the lists, and Step walks
 * them once per frame, dropping animators and players that have been destroyed and tweens that
 * have ended. Animators and players are held by weak references, while tweens are shared, so the
 * system itself keeps a running tween alive.
 */
#include "platform/anim/AnimationSystem.h"

#include "platform/anim/Animator.h"
#include "platform/anim/ClipPlayer.h"
#include "platform/anim/Tween.h"

namespace platform::anim {

AnimationSystem::AnimationSystem(engine::World& world) : world_(world) {
    hook_ = world_.AddFrameHook(engine::FramePhase::Animate, [this] { Step(); });
}

AnimationSystem::~AnimationSystem() {
    // The hook captures this object, so it must not outlive it.
    world_.RemoveFrameHook(hook_);
}

void AnimationSystem::Add(Animator* animator) {
    animators_.emplace_back(animator);
}
void AnimationSystem::Add(ClipPlayer* player) {
    players_.emplace_back(player);
}

void AnimationSystem::Add(std::shared_ptr<Tween> tween) {
    // A tween made while the tweens are updating starts with the next frame.
    (stepping_ ? newTweens_ : tweens_).push_back(std::move(tween));
}

void AnimationSystem::KillTweens(const engine::GameObject* target, bool complete) {
    if (!target) return;
    for (auto* list : {&tweens_, &newTweens_}) {
        // Walks a copy, so the loop stays valid if a kill leads to a new tween being added.
        auto snapshot = *list;
        for (auto& t : snapshot)
            if (t->IsActive() && t->target() == target) t->Kill(complete);
    }
}

int AnimationSystem::liveTweenCount() const {
    int n = 0;
    for (auto* list : {&tweens_, &newTweens_})
        for (auto& t : *list)
            if (t->IsActive() && (!t->hasTarget() || t->target())) ++n;
    return n;
}

void AnimationSystem::Step() {
    const auto& clock = world_.clock();
    const float dt = clock.deltaTime();

    std::erase_if(animators_, [](const engine::Ref<Animator>& a) { return !a; });
    // A tick can run event handlers that add animators; the copy keeps this loop valid, and
    // newcomers wait for the next frame.
    auto animators = animators_;
    for (auto& a : animators)
        if (a && a->isActiveAndEnabled()) a->Tick(dt);

    std::erase_if(players_, [](const engine::Ref<ClipPlayer>& p) { return !p; });
    auto players = players_;
    for (auto& p : players)
        if (p && p->isActiveAndEnabled()) p->Tick(dt);

    stepping_ = true;
    // The list cannot grow here, because Add diverts to newTweens_ while stepping_ is set.
    for (size_t i = 0; i < tweens_.size(); ++i) {
        auto tween = tweens_[i];
        if (tween->IsActive()) tween->Step(tween->unscaled() ? clock.unscaledDeltaTime() : dt);
    }
    stepping_ = false;
    std::erase_if(tweens_, [](const std::shared_ptr<Tween>& t) { return !t->IsActive(); });
    for (auto& t : newTweens_) tweens_.push_back(std::move(t));
    newTweens_.clear();
}

}  // namespace platform::anim
