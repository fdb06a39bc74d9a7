#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace platform::anim {
class Animator;
}

namespace Varnel::Games {

// A swaying tree; some are mirrored so a row of them does not look copied.
class TreeSpikeController : public platform::engine::Component {
  public:
    platform::engine::Ref<platform::anim::Animator> anim;
    bool canRotate = false;

    void Start() override;
};

}  // namespace Varnel::Games
