#pragma once
#include <string>
#include <string_view>

#include "platform/engine/Math.h"

namespace platform::engine {
class GameObject;
}
namespace platform::ui {
class Button;
class Image;
class Label;
}  // namespace platform::ui

// Small builders for the table's own views: objects with a rectangle centred on a point of their
// parent, in canvas units.
namespace Varnel::Games::ViewParts {

platform::engine::GameObject& Rect(platform::engine::GameObject& parent, std::string name,
                                   platform::engine::Vector2 position, platform::engine::Vector2 size);
// A rectangle stretched over its parent.
platform::engine::GameObject& Fill(platform::engine::GameObject& parent, std::string name);
// An image of a generated sprite; a missing sprite draws a plain rectangle of the tint.
platform::ui::Image& Picture(platform::engine::GameObject& object, const std::string& spritePath,
                             platform::engine::Color tint = platform::engine::Color::White());
// Dark ink by default: the views' frames are light.
platform::ui::Label& Text(platform::engine::GameObject& parent, std::string_view text, float fontSize,
                          platform::engine::Vector2 position, platform::engine::Vector2 size,
                          platform::engine::Color colour = platform::engine::Color::FromRgb(0x2A1E18));
// A button drawn by a sprite, with an optional caption.
platform::ui::Button& PictureButton(platform::engine::GameObject& parent, std::string name,
                                    const std::string& spritePath, platform::engine::Vector2 position,
                                    platform::engine::Vector2 size, std::string_view caption = {});

}  // namespace Varnel::Games::ViewParts
