#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace platform::anim {
class Animator;
}

namespace Varnel::Games {

// The farm's sky drifts at the speed its scene sets (1 to 5).
class FarmSkyVelocity : public platform::engine::Component {
  public:
    platform::engine::Ref<platform::anim::Animator> animator;
    float velocity = 1;

    void Start() override;
};

}  // namespace Varnel::Games
