#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace platform::anim {
class Animator;
}

namespace Varnel::Games {

// The heaven backdrop's cloud layers, each in its own state.
class HeavenController : public platform::engine::Component {
  public:
    platform::engine::Ref<platform::anim::Animator> animFront1, animFront2, animFront3, animBack;

    void Start() override;
};

}  // namespace Varnel::Games
