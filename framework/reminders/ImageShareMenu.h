#pragma once
#include <memory>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace platform::render {
class Texture;
}
namespace platform::ui {
class RectTransform;
}

// Prepares the picture of an image to share: a texture of the image area's size.
class ImageShareMenu : public platform::engine::Component {
  public:
    platform::engine::Ref<platform::ui::RectTransform> img;

    // Empty (no pixels copied), of the area's width and height in whole units; null without an area.
    std::shared_ptr<platform::render::Texture> ScreenTela() const;
};
