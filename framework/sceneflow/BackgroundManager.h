#pragma once
#include <memory>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace platform::render {
class Sprite;
}
namespace platform::ui {
class Image;
}

// Gives a menu background its Christmas pattern while the Christmas event runs.
class BackgroundManager : public platform::engine::Component {
  public:
    platform::engine::Ref<platform::ui::Image> imgPattern;
    std::shared_ptr<platform::render::Sprite> texturePatternChristmas;

    void Start() override;
};
