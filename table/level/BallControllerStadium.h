#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Routine.h"

namespace platform::anim {
class Animator;
}

namespace Varnel::Games {

// The stadium's ball, kicked across the pitch every 25 s.
class BallControllerStadium : public platform::engine::Component {
  public:
    platform::engine::Ref<platform::anim::Animator> animBall;

    void Start() override;

  private:
    platform::engine::Routine StartAnim();
};

}  // namespace Varnel::Games
