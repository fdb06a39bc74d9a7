#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace platform::anim {
class Animator;
}

namespace Varnel::Games {

// The circus cannon fires now and then.
class CannonController : public platform::engine::Component {
  public:
    platform::engine::Ref<platform::anim::Animator> animCannon;

    void StartAnimation();
    void Start() override;
};

}  // namespace Varnel::Games
