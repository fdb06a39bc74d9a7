#pragma once
#include <memory>
#include <vector>

#include "platform/engine/Ref.h"
#include "platform/engine/World.h"

namespace platform::anim {

class Animator;
class ClipPlayer;
class Tween;

// Per-world driver of animation: in FramePhase::Animate it updates the animators, then the clip
// players, then the tweens, each in the order they were added.
class AnimationSystem {
  public:
    explicit AnimationSystem(engine::World& world);
    ~AnimationSystem();
    AnimationSystem(const AnimationSystem&) = delete;
    AnimationSystem& operator=(const AnimationSystem&) = delete;

    static AnimationSystem& Of(engine::World& world) { return world.Service<AnimationSystem>(); }

    void Add(Animator* animator);
    void Add(ClipPlayer* player);
    void Add(std::shared_ptr<Tween> tween);

    // Kills the tweens whose target is `target` (with their completion when asked).
    void KillTweens(const engine::GameObject* target, bool complete = false);
    int liveTweenCount() const;

    engine::World& world() const { return world_; }

  private:
    void Step();

    engine::World& world_;
    engine::World::HookId hook_;
    std::vector<engine::Ref<Animator>> animators_;
    std::vector<engine::Ref<ClipPlayer>> players_;
    std::vector<std::shared_ptr<Tween>> tweens_;
    std::vector<std::shared_ptr<Tween>> newTweens_;
    bool stepping_ = false;
};

}  // namespace platform::anim
