/*
 * Builds a tree of UI objects from a table of rows. Build takes the rows in order: it finds the
 * parent among the objects made so far, looks up the style, creates and places the object, adds
 * what its kind needs and records it by id. A parent's row therefore has to come before its
 * children's. Afterwards Find and At look objects up by id, and actions gives the buttons.
 */
#include "framework/widgets/UiLayout.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <stdexcept>

#include "platform/render/Sprite.h"
#include "platform/render/Texture.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"

namespace Varnel::Games {

using platform::engine::GameObject;
namespace ui = platform::ui;
namespace render = platform::render;

namespace {

// Draws a white rounded square on the first call and shares it with later callers; the colour
// comes from the image that uses it.
std::shared_ptr<render::Sprite> RoundedSprite() {
    static const auto sprite = [] {
        constexpr int kSize = 48;
        constexpr float kRadius = 18;
        auto t = render::Texture::Create(kSize, kSize);
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x) {
                float px = x + 0.5f, py = y + 0.5f;
                // Distance beyond an inner square that reaches 24 - 18 = 6 from the centre. It is
                // zero along the straight parts, so only the corners curve.
                float qx = std::max(std::fabs(px - kSize / 2.0f) - (kSize / 2.0f - kRadius), 0.0f);
                float qy = std::max(std::fabs(py - kSize / 2.0f) - (kSize / 2.0f - kRadius), 0.0f);
                // Coverage falls from 1 to 0 over one pixel around the radius, which smooths the
                // edge: the middle of a side is at 17.5 and opaque, the corner pixel at about 24.7
                // and clear.
                float cover = std::clamp(kRadius + 0.5f - std::sqrt(qx * qx + qy * qy), 0.0f, 1.0f);
                t->SetPixel(x, y, {255, 255, 255, static_cast<std::uint8_t>(std::lround(cover * 255))});
            }
        // Borders of 20 hold the whole curve of 18 and leave 8 pixels in the middle to stretch.
        float b = kRadius + 2;
        return render::Sprite::Create(t, {0.5f, 0.5f}, render::Sprite::kDefaultPixelsPerUnit, {b, b, b, b});
    }();
    return sprite;
}

// Canvas y runs up, so y is negated wherever rows count downwards; Bottom keeps its sign. For the
// edge anchors the pivot lies on the same edge, so the offset places the row's edge and not its
// centre.
void Place(ui::RectTransform& rt, const UiRow& row) {
    using A = UiRow::Anchor;
    switch (row.anchor) {
        case A::Stretch:
            // The size is relative to the parent's: an inset of 10 on both sides makes it 20
            // smaller. The row's w and h are not used.
            rt.Configure({0, 0}, {1, 1}, {0.5f, 0.5f}, {}, {-2 * row.x, -2 * row.y});
            break;
        case A::Center:
            rt.Configure({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {row.x, -row.y}, {row.w, row.h});
            break;
        case A::Top:
            rt.Configure({0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {row.x, -row.y}, {row.w, row.h});
            break;
        case A::Bottom:
            rt.Configure({0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {row.x, row.y}, {row.w, row.h});
            break;
        case A::TopLeft:
            rt.Configure({0, 1}, {0, 1}, {0, 1}, {row.x, -row.y}, {row.w, row.h});
            break;
    }
}

void BuildSlider(platform::engine::World& world, GameObject& root, const UiStyle& style,
                 const UiTheme& theme) {
    auto* track = world.CreateGameObject("Background", &root)->AddComponent<ui::RectTransform>();
    track->Configure({0, 0.3f}, {1, 0.7f}, {0.5f, 0.5f}, {}, {});
    UiLayout::AddImage(track->gameObject(), UiLayout::StyleOf(theme, "bar.back"));
    auto* area = world.CreateGameObject("Fill Area", &root)->AddComponent<ui::RectTransform>();
    // Covers the same band as the track, so the fill is measured against the track's full width
    // and height.
    area->Configure({0, 0.3f}, {1, 0.7f}, {0.5f, 0.5f}, {}, {});
    auto* fill = world.CreateGameObject("Fill", &area->gameObject())->AddComponent<ui::RectTransform>();
    // Both anchors start on the left edge, giving no width until the slider sizes the fill by its
    // value.
    fill->Configure({0, 0}, {0, 1}, {0.5f, 0.5f}, {}, {});
    UiLayout::AddImage(fill->gameObject(), style);
    auto* slider = root.AddComponent<ui::Slider>();
    slider->fillRect = fill;
    slider->transition = ui::Selectable::Transition::None;
}

}  // namespace

// The first match wins. The result refers into the theme's styles, so it is valid only as long as
// the array behind them.
const UiStyle& UiLayout::StyleOf(const UiTheme& theme, std::string_view name) {
    for (auto& s : theme.styles)
        if (name == s.name) return s;
    throw std::invalid_argument(std::string(theme.what) + ": unknown style " + std::string(name));
}

ui::Image* UiLayout::AddImage(GameObject& object, const UiStyle& style) {
    auto* image = object.AddComponent<ui::Image>();
    image->color = style.fill;
    if (style.rounded) {
        image->sprite = RoundedSprite();
        image->type = ui::Image::Type::Sliced;
    }
    return image;
}

ui::Label* UiLayout::AddLabel(GameObject& object, const UiStyle& style, std::string_view text) {
    auto* label = object.AddComponent<ui::Label>();
    label->setText(std::string(text));
    label->setFontSize(style.fontSize);
    label->setBold(style.bold);
    label->color = style.text;
    label->setWrap(true);
    label->setAlignment(render::HorizontalAlign::Center);
    label->setVerticalAlignment(render::VerticalAlign::Middle);
    return label;
}

GameObject* UiLayout::StretchedChild(platform::engine::World& world, const char* name, GameObject& parent) {
    auto* object = world.CreateGameObject(name, &parent);
    object->AddComponent<ui::RectTransform>()->Configure({0, 0}, {1, 1}, {0.5f, 0.5f}, {}, {});
    return object;
}

UiLayout UiLayout::Build(platform::engine::World& world, GameObject& root, std::span<const UiRow> rows,
                         const UiTheme& theme) {
    UiLayout layout;
    for (auto& row : rows) {
        GameObject* parent = &root;
        if (*row.parent) {
            parent = layout.Find(row.parent);
            if (!parent)
                throw std::invalid_argument(std::string(theme.what) + ": unknown parent " + row.parent);
        }
        // Looked up before the object is created, so a row with an unknown style adds nothing
        // itself.
        const UiStyle& style = StyleOf(theme, row.style);
        auto* object = world.CreateGameObject(row.id, parent);
        Place(*object->AddComponent<ui::RectTransform>(), row);
        switch (row.kind) {
            case UiRow::Kind::Group:
                break;
            case UiRow::Kind::Image:
                AddImage(*object, style);
                break;
            case UiRow::Kind::Label:
                AddLabel(*object, style, row.text);
                break;
            case UiRow::Kind::Button: {
                AddImage(*object, style);
                auto* button = object->AddComponent<ui::Button>();
                AddLabel(*StretchedChild(world, "Text", *object), style, row.text);
                // A later row with the same action takes the earlier button's place in the map.
                if (*row.action) layout.actions_[row.action] = button;
                break;
            }
            case UiRow::Kind::Slider:
                // The slider's own image takes the group style; the row's style goes to the fill
                // alone.
                AddImage(*object, StyleOf(theme, "group"));
                BuildSlider(world, *object, style, theme);
                break;
        }
        // A repeated id replaces the entry, so later children naming it go under the newer object.
        layout.objects_[row.id] = object;
    }
    return layout;
}

GameObject* UiLayout::Find(std::string_view id) const {
    // The map's std::less<> allows a search by string_view without building a string.
    auto it = objects_.find(id);
    return it == objects_.end() ? nullptr : it->second.Get();
}

GameObject& UiLayout::At(std::string_view id) const {
    auto* object = Find(id);
    if (!object) throw std::out_of_range("layout: no row " + std::string(id));
    return *object;
}

ui::CanvasGroup* UiLayout::HiddenGroup(GameObject& object) {
    auto* group = object.AddComponent<ui::CanvasGroup>();
    group->alpha = 0;
    group->interactable = false;
    group->blocksRaycasts = false;
    return group;
}

}  // namespace Varnel::Games
