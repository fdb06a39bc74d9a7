#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Routine.h"

namespace platform::render {
class SpriteRenderer;
}

namespace Varnel::Games {

// Eyes in the dark forest that open and close.
class DarkflorestEyes : public platform::engine::Component {
  public:
    platform::engine::Ref<platform::render::SpriteRenderer> eyes;

    void SetEye();
    void Start() override;

  private:
    platform::engine::Routine SetEyeRoutine();
};

}  // namespace Varnel::Games
