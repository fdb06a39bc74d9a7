/*
 * Creates child objects with a rectangle and, where asked, an image, a label or a button. Rect and
 * Fill make the objects; Picture adds to an object that already exists, while Text and
 * PictureButton create their own through Rect.
 */
#include "table/leave/ViewParts.h"

#include "platform/assets/Loader.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"

namespace Varnel::Games::ViewParts {

using platform::engine::GameObject;
using platform::engine::Vector2;

// Anchors and pivot are all at the middle, so `position` is the offset between the two centres. At
// x 460 with width 110, the object spans 405 to 515 from the parent's centre.
GameObject& Rect(GameObject& parent, std::string name, Vector2 position, Vector2 size) {
    auto* object = parent.world().CreateGameObject(std::move(name), &parent);
    object->AddComponent<platform::ui::RectTransform>()->Configure({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f},
                                                                   position, size);
    return *object;
}

GameObject& Fill(GameObject& parent, std::string name) {
    auto* object = parent.world().CreateGameObject(std::move(name), &parent);
    // Anchors at opposite corners with zero offsets make the rectangle follow its parent's size.
    object->AddComponent<platform::ui::RectTransform>()->Configure({0, 0}, {1, 1}, {0.5f, 0.5f}, {}, {});
    return *object;
}

platform::ui::Image& Picture(GameObject& object, const std::string& spritePath,
                             platform::engine::Color tint) {
    auto* image = object.AddComponent<platform::ui::Image>();
    // An empty path skips the loader and leaves the image without a sprite, so just the tint
    // shows.
    if (!spritePath.empty())
        image->sprite = platform::assets::SpriteLoader({}, &object.world()).Load(spritePath);
    image->color = tint;
    return *image;
}

platform::ui::Label& Text(GameObject& parent, std::string_view text, float fontSize, Vector2 position,
                          Vector2 size, platform::engine::Color colour) {
    // The object is named "Text" whatever it says, so labels under one parent share that name.
    auto& object = Rect(parent, "Text", position, size);
    auto* label = object.AddComponent<platform::ui::Label>();
    label->setText(std::string(text));
    label->setFontSize(fontSize);
    label->color = colour;
    label->setAlignment(platform::render::HorizontalAlign::Center);
    label->setVerticalAlignment(platform::render::VerticalAlign::Middle);
    return *label;
}

platform::ui::Button& PictureButton(GameObject& parent, std::string name, const std::string& spritePath,
                                    Vector2 position, Vector2 size, std::string_view caption) {
    auto& object = Rect(parent, std::move(name), position, size);
    Picture(object, spritePath);
    // The caption's rectangle is as large as the button, which centres the text on it.
    if (!caption.empty())
        Text(object, caption, 36, {0, 0}, size, platform::engine::Color::White()).setBold(true);
    return *object.AddComponent<platform::ui::Button>();
}

}  // namespace Varnel::Games::ViewParts
