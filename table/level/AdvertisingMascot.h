#pragma once
#include <memory>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Routine.h"

namespace platform::render {
class Sprite;
class SpriteRenderer;
}  // namespace platform::render

namespace Varnel::Games {

// A board's mascot that talks: a drawn mouth every half second.
class AdvertisingMascot : public platform::engine::Component {
  public:
    std::vector<std::shared_ptr<platform::render::Sprite>> newMouth;
    platform::engine::Ref<platform::render::SpriteRenderer> mouth;
    bool start = true;

    void OnEnable() override;

  private:
    platform::engine::Routine Speak();
};

}  // namespace Varnel::Games
