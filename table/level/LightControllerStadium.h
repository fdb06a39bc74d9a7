#pragma once
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Routine.h"

namespace platform::anim {
class Animator;
}

namespace Varnel::Games {

// The stadium's floodlights sweep at their own pace; some fail now and then.
class LightControllerStadium : public platform::engine::Component {
  public:
    std::vector<platform::engine::Ref<platform::anim::Animator>> animLight;
    int id = 0;
    int index = 0;

    void Start() override;

  private:
    platform::engine::Routine LightFailure(platform::engine::Ref<platform::anim::Animator> light);
};

}  // namespace Varnel::Games
