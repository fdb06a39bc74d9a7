#pragma once
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace platform::anim {
class Animator;
}

namespace Varnel::Games {

// The stadium's stands, each part cheering at its own pace.
class AudienceControllerStadium : public platform::engine::Component {
  public:
    std::vector<platform::engine::Ref<platform::anim::Animator>> animAudience;

    void Start() override;
};

}  // namespace Varnel::Games
