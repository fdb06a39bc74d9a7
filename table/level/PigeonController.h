#pragma once
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace platform::anim {
class Animator;
}

namespace Varnel::Games {

// Pigeons, each at its own pace.
class PigeonController : public platform::engine::Component {
  public:
    std::vector<platform::engine::Ref<platform::anim::Animator>> animPigeon;

    void Start() override;
};

}  // namespace Varnel::Games
