#pragma once
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace platform::anim {
class Animator;
}

namespace Varnel::Games {

// Kites, each flying the state named like its own object, slowly.
class KiteController : public platform::engine::Component {
  public:
    std::vector<platform::engine::Ref<platform::anim::Animator>> animKite;

    void Start() override;
};

}  // namespace Varnel::Games
