/*
 * Turns a flat list of rows into a tree of UI objects under a given root. For each row, Build
 * finds the parent among the rows already built, looks up the style, creates the object, places
 * its rectangle and adds the components its kind needs. Objects are remembered by row id and
 * buttons by action name, so callers reach them by name afterwards. Because of this single pass, a
 * parent row must come before its children.
 */
#include "scenes/UiLayout.h"

#include <algorithm>
#include <cmath>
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

using namespace platform;
using engine::Color;
using engine::GameObject;

namespace {

// One look, found by name. Images use fill and rounded; labels use text, fontSize and bold; a
// button takes both halves from the same entry.
struct Style {
    const char* name;
    Color fill;
    bool rounded;
    Color text;
    float fontSize;
    bool bold;
};

constexpr Color kInk = Color::FromRgb(0x1E1E24);
constexpr Color kGold = Color::FromRgb(0xF2B632);
constexpr Color kCream = Color::FromRgb(0xF4F1E8);

// The one theme of the app's screens.
constexpr Style kTheme[] = {
    {"group", Color::Clear(), false, Color::White(), 36, false},
    {"screen.back", Color::FromRgb(0x17324D), false, Color::White(), 36, false},
    {"splash.back", Color::FromRgb(0x0F5132), false, Color::White(), 36, false},
    {"splash.logo", Color::FromRgb(0x1F7A3F), true, kGold, 120, true},
    {"fade.black", Color::Black(), false, Color::White(), 36, false},
    {"fade.truco", Color::FromRgb(0x0B3D2E), false, Color::White(), 36, false},
    {"shade", Color{0, 0, 0, 0.6f}, false, Color::White(), 36, false},
    {"panel", Color::FromRgb(0x1E2838), true, Color::White(), 40, false},
    {"panel.light", kCream, true, kInk, 40, false},
    {"title", Color::Clear(), false, kGold, 64, true},
    {"title.dark", Color::Clear(), false, kInk, 56, true},
    {"text", Color::Clear(), false, Color::White(), 42, false},
    {"text.dark", Color::Clear(), false, kInk, 40, false},
    {"text.small", Color::Clear(), false, Color::White(), 34, false},
    {"curiosity", Color::Clear(), false, kCream, 46, false},
    {"button", kGold, true, kInk, 40, true},
    {"button.blue", Color::FromRgb(0x4FA3FF), true, kInk, 36, true},
    {"button.red", Color::FromRgb(0xE8343C), true, Color::White(), 40, true},
    {"bar.back", Color::FromRgb(0x0A2A1C), true, Color::White(), 36, false},
    {"bar.fill", Color::FromRgb(0xFFD24A), true, Color::White(), 36, false},
    {"spinner", kGold, true, Color::White(), 36, false},
    {"toast", Color{0.1f, 0.1f, 0.12f, 0.92f}, true, Color::White(), 40, false},
    // An image drawn with its own colours (an icon's sprite).
    {"icon", Color::White(), false, Color::White(), 36, false},
};

// Linear search for an exact match. A name not in the table, the empty one included, throws, so a
// misspelt style stops the build.
const Style& StyleOf(const char* name) {
    for (auto& s : kTheme)
        if (std::string_view(s.name) == name) return s;
    throw std::invalid_argument(std::string("layout: unknown style ") + name);
}

// White rounded square, drawn on the first call and shared by every rounded image; being white, it
// leaves the colour to the image's own tint.
std::shared_ptr<render::Sprite> RoundedSprite() {
    static const auto sprite = [] {
        constexpr int kSize = 48;
        constexpr float kRadius = 18;
        auto t = render::Texture::Create(kSize, kSize);
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x) {
                float px = x + 0.5f, py = y + 0.5f;
                // Distance from the pixel's centre to the inner square where the corner arcs have
                // their centres, 0 inside it. At x = 0 that is |0.5 - 24| - 6 = 17.5. In the
                // middle of an edge cover is 18.5 - 17.5 = 1, opaque; at the corner pixel the
                // distance is about 24.7, so cover clamps to 0. Values in between smooth the arc.
                float qx = std::max(std::fabs(px - kSize / 2.0f) - (kSize / 2.0f - kRadius), 0.0f);
                float qy = std::max(std::fabs(py - kSize / 2.0f) - (kSize / 2.0f - kRadius), 0.0f);
                float cover = std::clamp(kRadius + 0.5f - std::sqrt(qx * qx + qy * qy), 0.0f, 1.0f);
                t->SetPixel(x, y, {255, 255, 255, static_cast<std::uint8_t>(std::lround(cover * 255))});
            }
        // The border must be wider than the radius so that slicing never stretches the arc: 20 on
        // each side of 48 leaves 8 pixels to stretch.
        float b = kRadius + 2;
        return render::Sprite::Create(t, {0.5f, 0.5f}, render::Sprite::kDefaultPixelsPerUnit, {b, b, b, b});
    }();
    return sprite;
}

// Offsets count inward from the anchored edge, so a positive y moves down from Top, TopLeft and
// Center but up from Bottom.
void Place(ui::RectTransform& rt, const UiRow& row) {
    using A = UiRow::Anchor;
    switch (row.anchor) {
        case A::Stretch:
            // Here x and y are margins on both sides and w and h are ignored: x = 20 makes the
            // rectangle 40 narrower than its parent.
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

ui::Image* AddImage(GameObject& object, const Style& style) {
    auto* image = object.AddComponent<ui::Image>();
    image->color = style.fill;
    if (style.rounded) {
        image->sprite = RoundedSprite();
        image->type = ui::Image::Type::Sliced;
    }
    return image;
}

ui::Label* AddLabel(GameObject& object, const Style& style, std::string_view text) {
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

GameObject* MakeChild(engine::World& world, const char* name, GameObject& parent) {
    auto* object = world.CreateGameObject(name, &parent);
    object->AddComponent<ui::RectTransform>()->Configure({0, 0}, {1, 1}, {0.5f, 0.5f}, {}, {});
    return object;
}

// Builds the track and the fill as children of the row's object. Both lie in the middle 40% of its
// height, from 0.3 to 0.7.
void BuildSlider(engine::World& world, GameObject& root, const Style& style) {
    auto* track = world.CreateGameObject("Background", &root)->AddComponent<ui::RectTransform>();
    track->Configure({0, 0.3f}, {1, 0.7f}, {0.5f, 0.5f}, {}, {});
    AddImage(track->gameObject(), StyleOf("bar.back"));
    auto* area = world.CreateGameObject("Fill Area", &root)->AddComponent<ui::RectTransform>();
    area->Configure({0, 0.3f}, {1, 0.7f}, {0.5f, 0.5f}, {}, {});
    auto* fill = world.CreateGameObject("Fill", &area->gameObject())->AddComponent<ui::RectTransform>();
    // Both horizontal anchors are 0, so the fill starts with no width.
    fill->Configure({0, 0}, {0, 1}, {0.5f, 0.5f}, {}, {});
    AddImage(fill->gameObject(), style);
    auto* slider = root.AddComponent<ui::Slider>();
    slider->fillRect = fill;
    slider->transition = ui::Selectable::Transition::None;
}

}  // namespace

// Throws on an unknown parent or style, and objects made for earlier rows then stay in the world.
// An empty parent means the root; the pointer itself must not be null, since its first character
// is read.
UiLayout UiLayout::Build(engine::World& world, GameObject& root, std::span<const UiRow> rows) {
    UiLayout layout;
    for (auto& row : rows) {
        GameObject* parent = &root;
        if (*row.parent) {
            parent = layout.Find(row.parent);
            if (!parent) throw std::invalid_argument(std::string("layout: unknown parent ") + row.parent);
        }
        // Looked up before the object is created, so a bad style leaves no half-built object for
        // this row. Group rows need a known style too, although they draw nothing.
        const Style& style = StyleOf(row.style);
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
                // The caption sits on a child that fills the button. It is not recorded, so Find
                // does not return it.
                AddLabel(*MakeChild(world, "Text", *object), style, row.text);
                // Buttons with an empty action are not recorded; when two share an action, the
                // later one replaces the earlier.
                if (*row.action) layout.actions_[row.action] = button;
                break;
            }
            case UiRow::Kind::Slider:
                // The row's style colours only the fill; the object itself gets a clear image.
                AddImage(*object, StyleOf("group"));
                BuildSlider(world, *object, style);
                break;
        }
        // A repeated id replaces the earlier entry, so later rows and Find get the newer object
        // while the older one stays in the tree.
        layout.objects_[row.id] = object;
    }
    return layout;
}

// Gives null for an unknown id, which Build turns into an exception for parents; other callers
// must check.
GameObject* UiLayout::Find(std::string_view id) const {
    auto it = objects_.find(id);
    return it == objects_.end() ? nullptr : it->second.Get();
}

// Adds a new group on every call, so call it once per object. The object stays active; showing it
// means raising alpha and setting both flags again.
ui::CanvasGroup* UiLayout::HiddenGroup(engine::GameObject& object) {
    auto* group = object.AddComponent<ui::CanvasGroup>();
    group->alpha = 0;
    group->interactable = false;
    group->blocksRaycasts = false;
    return group;
}
