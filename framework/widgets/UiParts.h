#pragma once
#include <string>

#include "platform/engine/Math.h"

namespace platform::engine {
class GameObject;
}
namespace platform::render {
class Sprite;
}
namespace platform::assets {
template <class T>
class Loader;
using SpriteLoader = Loader<render::Sprite>;
}  // namespace platform::assets
namespace platform::ui {
class Image;
class Label;
}  // namespace platform::ui
namespace platform::anim {
class Animator;
}

// Builders for screens put together by hand rather than from layout rows.
namespace Varnel::Games::UiParts {

// A rectangle around a point measured from the top centre of its parent (y down, canvas units).
platform::engine::GameObject* FromTop(platform::engine::GameObject& parent, const char* name, float x,
                                      float y, float w, float h);
// An image of a loaded sprite (none for an empty path); it lets touches through unless asked.
platform::ui::Image* Picture(platform::engine::GameObject& object, platform::assets::SpriteLoader& sprites,
                             const std::string& path, bool takesTouches = false);
// An animator on `object` running the controller at `controller` (under data/anim); a missing
// controller is logged and leaves the animator without one.
platform::anim::Animator* Animated(platform::engine::GameObject& object, const std::string& controller);
// Bold centred text shown as written (no markup).
platform::ui::Label* Text(platform::engine::GameObject& object, float size, platform::engine::Color color,
                          const std::string& text = {});

}  // namespace Varnel::Games::UiParts
