#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace platform::anim {
class Animator;
}

namespace Varnel::Games {

// The park's clouds, at a speed drawn once from 1 to 5.
class ParkCloudController : public platform::engine::Component {
  public:
    platform::engine::Ref<platform::anim::Animator> animator;

    void Start() override;
};

}  // namespace Varnel::Games
