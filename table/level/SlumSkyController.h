#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace platform::anim {
class Animator;
}

namespace Varnel::Games {

// The slum's drifting sky, at a speed drawn once from 1 to 8.
class SlumSkyController : public platform::engine::Component {
  public:
    platform::engine::Ref<platform::anim::Animator> animator;

    void Start() override;
};

}  // namespace Varnel::Games
