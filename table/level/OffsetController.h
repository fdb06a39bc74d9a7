#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace platform::render {
class SpriteRenderer;
}

namespace Varnel::Games {

// A picture that scrolls sideways with the game time.
class OffsetController : public platform::engine::Component {
  public:
    float speed = 1;
    platform::engine::Ref<platform::render::SpriteRenderer> renderer;

    void Update() override;
};

}  // namespace Varnel::Games
