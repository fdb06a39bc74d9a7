#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace platform::render {
class SpriteRenderer;
}

namespace Varnel::Games {

// A screen whose picture scrolls upwards for ever.
class OffsetTVScroll : public platform::engine::Component {
  public:
    platform::engine::Ref<platform::render::SpriteRenderer> _renderer;
    float speedScroll = 0.05f;
    float sizeX = 1;
    float sizeY = 1;
    float linear = 0;

    void Update() override;
};

}  // namespace Varnel::Games
