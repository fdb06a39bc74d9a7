/*
 * Small builders that create a child rectangle or add one component to an object, set it up and
 * return it for further changes. They keep no state and combine freely: a caller makes a rectangle
 * with FromTop, then puts a picture or text on it.
 */
#include "framework/widgets/UiParts.h"

#include "platform/anim/Animator.h"
#include "platform/assets/Loader.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"

namespace Varnel::Games::UiParts {

platform::anim::Animator* Animated(platform::engine::GameObject& object, const std::string& controller) {
    auto* animator = object.AddComponent<platform::anim::Animator>();
    // The animator is added before the load, so a missing controller costs a warning and the
    // caller still gets the component.
    if (auto data = platform::assets::ControllerLoader().Load(controller))
        animator->SetController(data);
    else
        platform::engine::Log::Warning("animation '{}' is missing", controller);
    return animator;
}

using platform::engine::GameObject;

GameObject* FromTop(GameObject& parent, const char* name, float x, float y, float w, float h) {
    auto* go = GameObject::Create(name, &parent);
    // The pivot is the middle, unlike a Top row of UiLayout, so y leads to the centre: y = 60 with
    // h = 80 covers 20 to 100 below the parent's top.
    go->AddComponent<platform::ui::RectTransform>()->Configure({0.5f, 1}, {0.5f, 1}, {0.5f, 0.5f}, {x, -y},
                                                               {w, h});
    return go;
}

platform::ui::Image* Picture(GameObject& object, platform::assets::SpriteLoader& sprites,
                             const std::string& path, bool takesTouches) {
    auto* image = object.AddComponent<platform::ui::Image>();
    if (!path.empty()) image->sprite = sprites.Load(path);
    image->raycastTarget = takesTouches;
    return image;
}

platform::ui::Label* Text(GameObject& object, float size, platform::engine::Color color,
                          const std::string& text) {
    auto* label = object.AddComponent<platform::ui::Label>();
    label->setFontSize(size);
    label->setBold(true);
    label->setRichText(false);
    label->color = color;
    label->setAlignment(platform::render::HorizontalAlign::Center);
    label->setVerticalAlignment(platform::render::VerticalAlign::Middle);
    label->setText(text);
    return label;
}

}  // namespace Varnel::Games::UiParts
