#pragma once
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace platform::anim {
class Animator;
}

namespace Varnel::Games {

// Roaches that scurry one at a time, at random moments.
class RoachRandomTimer : public platform::engine::Component {
  public:
    std::vector<platform::engine::Ref<platform::anim::Animator>> _roachAnim;
    int index = 0;

    float RandomCooldown();
    void StartAnimation();
    void Start() override;
};

}  // namespace Varnel::Games
