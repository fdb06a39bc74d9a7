#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Routine.h"

namespace platform::anim {
class Animator;
}
namespace platform::render {
class SpriteRenderer;
}

namespace Varnel::Games {

// A hanging lamp that glows at its own pace; three lamps in five also fail now and then.
class LightController : public platform::engine::Component {
  public:
    platform::engine::Ref<platform::anim::Animator> animLight;
    platform::engine::Ref<platform::render::SpriteRenderer> lightName;

    void Start() override;

  private:
    platform::engine::Routine LightFailure();
};

}  // namespace Varnel::Games
