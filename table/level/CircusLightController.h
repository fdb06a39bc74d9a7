#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace platform::anim {
class Animator;
}

namespace Varnel::Games {

// The circus spotlights change pace now and then.
class CircusLightController : public platform::engine::Component {
  public:
    platform::engine::Ref<platform::anim::Animator> animator;

    void StartAnimation();
    void Start() override;
};

}  // namespace Varnel::Games
