#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace platform::anim {
class Animator;
}

namespace Varnel::Games {

// A motorcycle passing outside at random moments.
class MotocycleRandomTimer : public platform::engine::Component {
  public:
    platform::engine::Ref<platform::anim::Animator> _motocyclehAnim;

    float RandomCooldown();
    void StartAnimation();
    void Start() override;
};

}  // namespace Varnel::Games
