/*
 * Advances one clip on its object: Play stores it, poses the object and registers once with the
 * world's AnimationSystem, and Tick moves time on until a clip that does not loop reaches its end.
 */
#include "platform/anim/ClipPlayer.h"

#include "platform/anim/AnimationSystem.h"
#include "platform/engine/World.h"

namespace platform::anim {

void ClipPlayer::Awake() {
    Register();
}

void ClipPlayer::Register() {
    if (!registered_) {
        AnimationSystem::Of(world()).Add(this);
        registered_ = true;
    }
}

void ClipPlayer::Play(std::shared_ptr<const Clip> clip, float time) {
    clip_ = std::move(clip);
    time_ = time;
    playing_ = clip_ != nullptr;
    Register();
    if (clip_) clip_->Apply(gameObject(), time_);
}

void ClipPlayer::Stop() {
    playing_ = false;
}

void ClipPlayer::Sample(float time) {
    if (clip_) clip_->Apply(gameObject(), time);
}

void ClipPlayer::Tick(float dt) {
    if (!playing_ || !clip_) return;
    // Keeps the clip alive through this call even if `clip_` is replaced meanwhile.
    auto keep = clip_;
    time_ += dt;
    keep->Apply(gameObject(), time_);
    if (!keep->loop && time_ >= keep->length) playing_ = false;
}

}  // namespace platform::anim
