#pragma once
#include <array>
#include <memory>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/render/Sprite.h"
#include "platform/render/SpriteRenderer.h"

namespace Varnel::Games {

// A two-state sprite switch for animation events: the second sprite while an event says it has
// begun, the first otherwise.
class SpriteObserver : public platform::engine::Component {
  public:
    platform::engine::Ref<platform::render::SpriteRenderer> spriteRenderer;
    std::array<std::shared_ptr<platform::render::Sprite>, 2> sprites{};

    void AlertObservers(bool begging);
};

}  // namespace Varnel::Games
