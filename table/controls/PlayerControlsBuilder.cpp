/*
 * Builds the local player's controls from one table: kRows gives each element's parent, anchor and
 * size, kTheme its look. BuildRows turns the rows into objects and returns them by id, with Place
 * and the Add helpers handling one element at a time. Build then switches the root off, adds the
 * tutorial, panel, controller, card and tilt components, fills their references by id and switches
 * the root on again. Row ids and style names are plain strings, so a wrong one shows up at run
 * time, not when compiling.
 */
#include "table/controls/PlayerControlsBuilder.h"

#include <cmath>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/anim/Animator.h"
#include "platform/assets/Loader.h"
#include "platform/engine/Log.h"
#include "platform/render/Sprite.h"
#include "platform/render/Texture.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/HorizontalLayoutGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "table/controls/CardButton.h"
#include "table/controls/ControlsTexts.h"
#include "table/controls/HandsCardController.h"
#include "table/controls/TrucoPanel.h"
#include "table/controls/TutorialView.h"
#include "table/controls/UIPlayerController.h"

namespace Varnel::Games {

using platform::engine::Color;
using platform::engine::GameObject;
namespace ui = platform::ui;
namespace T = ControlsTexts;

namespace {

// One element of the controls. Offsets in canvas units: y down from the top edge for Top, up from
// the bottom edge for Bottom, up from the centre for Center.
struct Row {
    // Group gets only a RectTransform; Button also gets a child named Text for its caption, and
    // Slider two child bars.
    enum class Kind { Group, Image, Label, Button, Slider };
    enum class Anchor { Stretch, Center, Top, Bottom };
    // Names the object and keys the map that Build reads, so a renamed row must be renamed there
    // too. A repeated id would replace the earlier entry.
    const char* id;
    Kind kind;
    // Empty for the canvas itself; otherwise the id of a row higher in the table.
    const char* parent;
    Anchor anchor;
    // Stretch takes x and y as insets and ignores w and h. For the rest, the cards are an example:
    // 200 wide at -212, 0 and 212, they leave gaps of 12 and fill 624 of the hand's 640.
    float x, y, w, h;
    const char* style;
    const char* text = "";
};

// A look that rows share by name: fill and rounded go to images, the other fields to labels, and a
// button uses both.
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

// Must hold each style that a row names, and bar.back also for BuildSlider, which asks for it
// itself.
constexpr Style kTheme[] = {
    {"group", Color::Clear(), false, Color::White(), 36, false},
    {"card", Color::White(), false, kInk, 36, false},
    {"panel", Color::FromRgb(0x1E2838), true, Color::White(), 40, false},
    {"portrait", Color::FromRgb(0x4A5B78), true, Color::White(), 36, false},
    {"question", Color::Clear(), false, kGold, 56, true},
    {"bar.back", Color::FromRgb(0x0A2A1C), true, Color::White(), 36, false},
    {"bar.fill", Color::FromRgb(0xFFD24A), false, Color::White(), 36, false},
    {"count", Color::Clear(), false, Color::White(), 48, true},
    {"button.truco", Color::FromRgb(0xE8343C), true, Color::White(), 40, true},
    {"button.giveup", Color::FromRgb(0x6B7280), true, Color::White(), 40, true},
    {"button.accept", Color::FromRgb(0x2FA84F), true, Color::White(), 44, true},
    {"button.decline", Color::FromRgb(0xE8343C), true, Color::White(), 44, true},
    {"button.raise", kGold, true, kInk, 44, true},
    {"button.dev", Color::FromRgb(0x4FA3FF), true, kInk, 32, true},
};

// The hand sits at the bottom, the truco and give-up buttons to its right, the developer buttons to
// its left, the answer panel in the middle of the screen.
constexpr Row kRows[] = {
    {"PlayerControls", Row::Kind::Group, "", Row::Anchor::Stretch, 0, 0, 0, 0, "group"},
    {"Hand", Row::Kind::Group, "PlayerControls", Row::Anchor::Bottom, 0, 70, 640, 320, "group"},
    {"Card0", Row::Kind::Image, "Hand", Row::Anchor::Center, -212, 0, 200, 300, "card"},
    {"Card1", Row::Kind::Image, "Hand", Row::Anchor::Center, 0, 0, 200, 300, "card"},
    {"Card2", Row::Kind::Image, "Hand", Row::Anchor::Center, 212, 0, 200, 300, "card"},
    {"HandTilt", Row::Kind::Slider, "PlayerControls", Row::Anchor::Bottom, 0, 16, 420, 36, "bar.fill"},
    {"Actions", Row::Kind::Group, "PlayerControls", Row::Anchor::Stretch, 0, 0, 0, 0, "group"},
    {"TrucoButton", Row::Kind::Button, "Actions", Row::Anchor::Bottom, 432, 220, 200, 140, "button.truco",
     T::trucoButton},
    {"GiveUpButton", Row::Kind::Button, "Actions", Row::Anchor::Bottom, 432, 80, 200, 110, "button.giveup",
     T::giveUpButton},
    {"ForceWinButton", Row::Kind::Button, "PlayerControls", Row::Anchor::Bottom, -432, 240, 180, 90,
     "button.dev", T::forceWinButton},
    {"ForceLossButton", Row::Kind::Button, "PlayerControls", Row::Anchor::Bottom, -432, 120, 180, 90,
     "button.dev", T::forceLossButton},
    {"TrucoPanel", Row::Kind::Image, "PlayerControls", Row::Anchor::Center, 0, 60, 820, 860, "panel"},
    {"PlayerImage", Row::Kind::Image, "TrucoPanel", Row::Anchor::Top, 0, 40, 220, 220, "portrait"},
    {"MessageText", Row::Kind::Label, "TrucoPanel", Row::Anchor::Top, 0, 280, 760, 120, "question"},
    {"TimerBack", Row::Kind::Image, "TrucoPanel", Row::Anchor::Top, 0, 420, 700, 44, "bar.back"},
    {"TimerSlider", Row::Kind::Image, "TimerBack", Row::Anchor::Stretch, 6, 6, 0, 0, "bar.fill"},
    {"TimeSliderText", Row::Kind::Label, "TrucoPanel", Row::Anchor::Top, 0, 476, 240, 64, "count"},
    {"AcceptButton", Row::Kind::Button, "TrucoPanel", Row::Anchor::Top, -190, 570, 340, 110, "button.accept",
     T::acceptButton},
    {"DeclineButton", Row::Kind::Button, "TrucoPanel", Row::Anchor::Top, 190, 570, 340, 110, "button.decline",
     T::declineButton},
    {"RaiseButton", Row::Kind::Button, "TrucoPanel", Row::Anchor::Top, 0, 710, 720, 110, "button.raise"},
};

// The reference stays good after the call because kTheme has static storage.
const Style& StyleOf(std::string_view name) {
    for (auto& s : kTheme)
        if (name == s.name) return s;
    throw std::invalid_argument("controls layout: unknown style " + std::string(name));
}

// Drawn on the first call and then shared by the rounded elements.
std::shared_ptr<platform::render::Sprite> RoundedSprite() {
    static const auto sprite = [] {
        constexpr int kSize = 48;
        constexpr float kRadius = 18;
        auto t = platform::render::Texture::Create(kSize, kSize);
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x) {
                // Pixel centres, which keep the shape symmetric about 24.
                float px = x + 0.5f, py = y + 0.5f;
                // Distance beyond an inner square that reaches 24 - 18 = 6 to each side of the
                // centre. Along the straight edges one of qx and qy is 0, so only the corners come
                // out round.
                float qx = std::max(std::fabs(px - kSize / 2.0f) - (kSize / 2.0f - kRadius), 0.0f);
                float qy = std::max(std::fabs(py - kSize / 2.0f) - (kSize / 2.0f - kRadius), 0.0f);
                // A ramp one pixel wide softens the edge. Pixel (0, 24) has qx 17.5 and qy 0, so
                // cover is 1; the corner (0, 0) has 17.5 in both, a distance of about 24.7, so
                // cover is 0.
                float cover = std::clamp(kRadius + 0.5f - std::sqrt(qx * qx + qy * qy), 0.0f, 1.0f);
                // White throughout, with the shape in the alpha alone, which leaves the colour to
                // the image's fill.
                t->SetPixel(x, y, {255, 255, 255, static_cast<std::uint8_t>(std::lround(cover * 255))});
            }
        // A border of 20 holds the whole radius of 18, so slicing stretches only the 8 pixels in
        // the middle.
        float b = kRadius + 2;
        return platform::render::Sprite::Create(
            t, {0.5f, 0.5f}, platform::render::Sprite::kDefaultPixelsPerUnit, {b, b, b, b});
    }();
    return sprite;
}

void Place(ui::RectTransform& rt, const Row& row) {
    switch (row.anchor) {
        case Row::Anchor::Stretch:
            // The size is relative to the parent here: an inset of 6 gives -12, so TimerSlider is
            // 688 by 32 inside the 700 by 44 of TimerBack.
            rt.Configure({0, 0}, {1, 1}, {0.5f, 0.5f}, {}, {-2 * row.x, -2 * row.y});
            break;
        case Row::Anchor::Center:
            rt.Configure({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {row.x, row.y}, {row.w, row.h});
            break;
        case Row::Anchor::Top:
            // The pivot is the top edge, and y is negated because the table counts down: 280
            // becomes -280.
            rt.Configure({0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {row.x, -row.y}, {row.w, row.h});
            break;
        case Row::Anchor::Bottom:
            // The pivot is the bottom edge, so y is the gap under the element: 70 for the hand.
            rt.Configure({0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {row.x, row.y}, {row.w, row.h});
            break;
    }
}

ui::Image* AddImage(GameObject& object, const Style& style) {
    auto* image = object.AddComponent<ui::Image>();
    image->color = style.fill;
    if (style.rounded) {
        image->sprite = RoundedSprite();
        // Sliced keeps the corners at their size when the small sprite is spread over a large
        // panel.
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
    label->setAlignment(platform::render::HorizontalAlign::Center);
    label->setVerticalAlignment(platform::render::VerticalAlign::Middle);
    // Takes no pointer hits, so a button's caption leaves the press to the image behind it.
    label->raycastTarget = false;
    return label;
}

GameObject* Child(platform::engine::World& world, const char* name, GameObject& parent) {
    auto* object = world.CreateGameObject(name, &parent);
    // Fills the parent until the caller sets other anchors.
    object->AddComponent<ui::RectTransform>()->Configure({0, 0}, {1, 1}, {0.5f, 0.5f}, {}, {});
    return object;
}

void BuildSlider(platform::engine::World& world, GameObject& root, const Style& style) {
    auto* track = Child(world, "Background", root);
    // The bar takes the middle 40 per cent of the height: 14.4 of HandTilt's 36.
    track->GetComponent<ui::RectTransform>()->SetAnchors({0, 0.3f}, {1, 0.7f});
    AddImage(*track, StyleOf("bar.back"));
    auto* fill = Child(world, "Fill", root);
    auto* fillRect = fill->GetComponent<ui::RectTransform>();
    // Both x anchors at 0 give no width yet; that is left to the slider, which gets this rect as
    // fillRect.
    fillRect->SetAnchors({0, 0.3f}, {0, 0.7f});
    AddImage(*fill, style);
    auto* slider = root.AddComponent<ui::Slider>();
    slider->fillRect = fillRect;
    slider->transition = ui::Selectable::Transition::None;
}

using Objects = std::map<std::string, GameObject*, std::less<>>;

// Goes through the table once, looking parents up among the rows already built, so a parent must
// stand before its children.
Objects BuildRows(platform::engine::World& world, GameObject& canvas) {
    Objects objects;
    for (auto& row : kRows) {
        GameObject* parent = &canvas;
        if (*row.parent) {
            auto it = objects.find(row.parent);
            if (it == objects.end())
                throw std::invalid_argument(std::string("controls layout: unknown parent ") + row.parent);
            parent = it->second;
        }
        const Style& style = StyleOf(row.style);
        auto* object = world.CreateGameObject(row.id, parent);
        Place(*object->AddComponent<ui::RectTransform>(), row);
        switch (row.kind) {
            case Row::Kind::Group:
                break;
            case Row::Kind::Image:
                AddImage(*object, style);
                break;
            case Row::Kind::Label:
                AddLabel(*object, style, row.text);
                break;
            case Row::Kind::Button:
                AddImage(*object, style);
                object->AddComponent<ui::Button>();
                // RaiseButton's caption starts empty, as its row has no text.
                AddLabel(*Child(world, "Text", *object), style, row.text);
                break;
            case Row::Kind::Slider:
                BuildSlider(world, *object, style);
                break;
        }
        objects[row.id] = object;
    }
    return objects;
}

template <class C>
C* Get(const Objects& objects, std::string_view id) {
    // The map's std::less<> allows a lookup by string_view without building a string. An unknown
    // id gives null here, while objects.at in Build throws.
    auto it = objects.find(id);
    return it == objects.end() ? nullptr : it->second->GetComponent<C>();
}

void UseSprite(ui::Image* image, const char* path) {
    // Without the asset, the themed fill and rounded sprite stay. With it, the colour goes white
    // so that the fill doesn't tint the picture.
    if (auto sprite = platform::assets::SpriteLoader().Load(path)) {
        image->sprite = sprite;
        image->type = ui::Image::Type::Sliced;
        image->color = Color::White();
    }
}

}  // namespace

// Wires the answer panel, then the controller with its buttons, then the hand. The tutorial and
// the panel come before the controller, which refers to both.
PlayerControls PlayerControlsBuilder::Build(platform::engine::World& world, GameObject& canvas,
                                            bool developerButtons) {
    auto objects = BuildRows(world, canvas);
    auto* root = objects.at("PlayerControls");
    // Fields are set before anything wakes, as the scene data would have them.
    root->SetActive(false);

    PlayerControls controls;
    controls.tutorial = root->AddComponent<TutorialView>();

    auto* panelObject = objects.at("TrucoPanel");
    UseSprite(panelObject->GetComponent<ui::Image>(), "Controls/TrucoPanel");
    auto* panel = panelObject->AddComponent<TrucoPanel>();
    panel->_canvas = panelObject->AddComponent<ui::CanvasGroup>();
    panel->JustHideCanvas();
    panel->_timerSlider = Get<ui::Image>(objects, "TimerSlider");
    if (auto* fill = panel->_timerSlider.Get()) {
        // TimerSlider is an image, not a ui::Slider: it is set up to show its length as a
        // horizontal fill.
        fill->type = ui::Image::Type::Filled;
        fill->fillMethod = ui::Image::FillMethod::Horizontal;
    }
    panel->_imagePlayer = Get<ui::Image>(objects, "PlayerImage");
    panel->_timeSliderText = Get<ui::Label>(objects, "TimeSliderText");
    panel->_raiseButton = Get<ui::Button>(objects, "RaiseButton");
    panel->_acceptButton = Get<ui::Button>(objects, "AcceptButton");
    panel->_declineButton = Get<ui::Button>(objects, "DeclineButton");
    panel->_messageText = Get<ui::Label>(objects, "MessageText");
    // The caption isn't a row and has no entry in the map, so it is looked up under its button.
    if (auto* raise = objects.at("RaiseButton")->FindChild("Text"))
        panel->_messageUpgradeText = raise->GetComponent<ui::Label>();
    auto* animator = panelObject->AddComponent<platform::anim::Animator>();
    // A missing asset costs only the animation: the panel still gets its animator.
    if (auto data = platform::assets::ControllerLoader().Load("Controls/TrucoPanel"))
        animator->SetController(data);
    else
        platform::engine::Log::Warning("controls: the answer panel's animation is missing");
    panel->animPanel = animator;
    controls.panel = panel;

    auto* controller = root->AddComponent<UIPlayerController>();
    controller->tutorialView = controls.tutorial;
    controller->_trucoPanel = panel;
    controller->_trucoButton = Get<ui::Button>(objects, "TrucoButton");
    controller->_giveUpButton = Get<ui::Button>(objects, "GiveUpButton");
    // One group for the truco and give-up buttons; the developer buttons hang from the root,
    // outside it.
    controller->_actionsGroup = objects.at("Actions")->AddComponent<ui::CanvasGroup>();
    auto* handLayout = objects.at("Hand")->AddComponent<ui::HorizontalLayoutGroup>();
    // The rows place the cards; the group stays off so a played card's scale never moves the others.
    handLayout->setEnabled(false);
    controller->_playerCards = handLayout;
    controller->_forceWinButton = Get<ui::Button>(objects, "ForceWinButton");
    controller->_forceLossButton = Get<ui::Button>(objects, "ForceLossButton");
    // Both buttons are built and handed to the controller either way; the flag only decides
    // whether they are active.
    objects.at("ForceWinButton")->SetActive(developerButtons);
    objects.at("ForceLossButton")->SetActive(developerButtons);

    auto* hands = root->AddComponent<HandsCardController>();
    hands->_slider = Get<ui::Slider>(objects, "HandTilt");
    // i is both the number in the row id and the slot in _cardsButtons, so the left card is slot
    // 0. The same three cards go to the tilt.
    for (int i = 0; i < 3; ++i) {
        auto* card = objects.at("Card" + std::to_string(i));
        auto* button = card->AddComponent<CardButton>();
        button->cardImage = card->GetComponent<ui::Image>();
        controller->_cardsButtons[i] = button;
        hands->cards.emplace_back(card->GetComponent<ui::RectTransform>());
    }
    controls.hands = hands;
    controls.controller = controller;

    // The components added since the root went off wake with their references set.
    // HandsCardController needs this: its Start returns without subscribing when it has no slider.
    root->SetActive(true);
    return controls;
}

}  // namespace Varnel::Games
