#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace platform::anim {
class Animator;
}

namespace Varnel::Games {

// A ball that is kicked when tapped.
class BallController : public platform::engine::Component {
  public:
    platform::engine::Ref<platform::anim::Animator> animBall;

    void OnTapped();
};

}  // namespace Varnel::Games
