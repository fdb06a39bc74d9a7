// The tutorial's overlay, built over the table: the click catcher, the balloon and its text, and the two
// pointing fingers with the places they point at.
#include "platform/anim/Animator.h"
#include "platform/assets/Loader.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "table/tutorial/TutorialView.h"

namespace Varnel::Games {

using platform::engine::Color;
using platform::engine::GameObject;
using platform::engine::Vector2;
namespace ui = platform::ui;

namespace {

// A finger gets this size when it is built and again each time it moves, so it looks the same
// under each anchor.
constexpr Vector2 kFingerSize{140, 170};

// The same point serves as both anchor corners, so the object does not stretch with its parent and
// `size` is its real size in canvas units.
GameObject* UiObject(platform::engine::World& world, const char* name, GameObject& parent, Vector2 anchor,
                     Vector2 pivot, Vector2 position, Vector2 size) {
    auto* object = world.CreateGameObject(name, &parent);
    object->AddComponent<ui::RectTransform>()->Configure(anchor, anchor, pivot, position, size);
    return object;
}

// A missing picture is not fatal: the image stays a plain rectangle in the fallback colour and a
// warning is logged. The fallback is not applied when the picture loads.
ui::Image* SpriteImage(GameObject& object, const char* path, Color fallback) {
    auto* image = object.AddComponent<ui::Image>();
    if (auto sprite = platform::assets::SpriteLoader().Load(path)) {
        image->sprite = sprite;
        image->type = ui::Image::Type::Sliced;
    } else {
        platform::engine::Log::Warning("tutorial: no picture {}", path);
        image->color = fallback;
    }
    return image;
}

// The pivot at the bottom centre puts the foot of the finger on the anchor point. It takes no
// touches, so it cannot block the card or button it points at, and it starts hidden. Without its
// animation data the animator is still returned, so the finger can be placed all the same.
platform::anim::Animator* Finger(platform::engine::World& world, const char* name, GameObject& parent,
                                 const char* controller) {
    auto* object = UiObject(world, name, parent, {0.5f, 0.5f}, {0.5f, 0}, {}, kFingerSize);
    SpriteImage(*object, "Tutorial/Finger", Color::White())->raycastTarget = false;
    auto* animator = object->AddComponent<platform::anim::Animator>();
    if (auto data = platform::assets::ControllerLoader().Load(controller))
        animator->SetController(data);
    else
        platform::engine::Log::Warning("tutorial: the finger's animation {} is missing", controller);
    object->SetActive(false);
    return animator;
}

// Where the fingers point, in canvas units from the anchor's reference edge.
struct Place {
    const char* name;
    // A fraction of the parent's size: {0.5, 1} is the middle of the top edge, so position {0,
    // -330} lies 330 units below it.
    Vector2 anchor;
    Vector2 position;
};

// Interface: the first and second hand cards, the round marks, the truco button and the two quick-chat
// buttons (1 to 6 in that order: card 0, rounds, hiding a card, truco, red, blue).
constexpr Place kInterfaceAnchors[] = {
    {"RectTutorial01", {0.5f, 0}, {-212, 390}}, {"RectTutorial02", {0, 1}, {200, -230}},
    {"RectTutorial03", {0.5f, 0}, {0, 390}},    {"RectTutorial04", {0.5f, 0}, {432, 370}},
    {"RectTutorial05", {1, 0}, {-90, 560}},     {"RectTutorial06", {1, 0}, {-90, 720}},
};
// Table: the played cards, the turned card, the score and the deck.
constexpr Place kTableAnchors[] = {
    {"TransformTutorial01", {0.5f, 0.5f}, {0, 40}},
    {"TransformTutorial02", {0.5f, 0.5f}, {-250, 120}},
    {"TransformTutorial03", {0.5f, 1}, {0, -330}},
    {"TransformTutorial04", {0.5f, 0.5f}, {250, 120}},
};

}  // namespace

// The rect is configured again after the move, which centres the finger on its new parent with no
// offset left from the old one. A null anchor leaves the finger where it was.
void TutorialView::Reparent(GameObject& finger, ui::RectTransform* anchor) {
    if (!anchor) return;
    finger.SetParent(&anchor->gameObject());
    if (auto* rect = finger.GetComponent<ui::RectTransform>())
        rect->Configure({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0}, {}, kFingerSize);
}

// Anchors count from 1, so anchor 1 is element 0. With the six interface anchors, 0 and 7 are
// ignored. This only moves the finger and does not show it.
void TutorialView::SetCanvasUI(int anchor) {
    auto* finger = _FingerUIImage.Get();
    if (!finger || anchor < 1 || anchor > static_cast<int>(_rectTutorial.size())) return;
    Reparent(finger->gameObject(), _rectTutorial[anchor - 1].Get());
}

void TutorialView::SetCanvasGame(int anchor) {
    auto* finger = _FingerGameImage.Get();
    if (!finger || anchor < 1 || anchor > static_cast<int>(_transformTutorial.size())) return;
    Reparent(finger->gameObject(), _transformTutorial[anchor - 1].Get());
}

void TutorialView::BuildOverlay(platform::engine::World& world, GameObject& parent) {
    platform::engine::World::Scope scope(world);
    auto* root = world.CreateGameObject("TutorialView", &parent);
    root->AddComponent<ui::RectTransform>()->Configure({0, 0}, {1, 1}, {0.5f, 0.5f}, {}, {});

    // The continue area covers the screen, so a click step holds the table until it is read.
    auto* click = world.CreateGameObject("ClickButton", root);
    // Anchors on opposite corners with zero offset and size make the area fill its parent.
    click->AddComponent<ui::RectTransform>()->Configure({0, 0}, {1, 1}, {0.5f, 0.5f}, {}, {});
    // The image gives the button a surface to touch, while an alpha of 0.001 keeps the table
    // visible through it.
    click->AddComponent<ui::Image>()->color = Color{0, 0, 0, 0.001f};
    _ClickButton = click->AddComponent<ui::Button>();

    // A second build would otherwise append behind the old anchors, and the lookups by number
    // would still find the old ones.
    _rectTutorial.clear();
    _transformTutorial.clear();
    for (auto& place : kTableAnchors)
        _transformTutorial.emplace_back(
            UiObject(world, place.name, *root, place.anchor, {0.5f, 0.5f}, place.position, {2, 2})
                ->GetComponent<ui::RectTransform>());
    for (auto& place : kInterfaceAnchors)
        _rectTutorial.emplace_back(
            UiObject(world, place.name, *root, place.anchor, {0.5f, 0.5f}, place.position, {2, 2})
                ->GetComponent<ui::RectTransform>());
    // Both lists must be filled by now, because each finger starts as a child of the first anchor
    // of its list.
    _FingerGameImage =
        Finger(world, "FingerGame", _transformTutorial[0].Get()->gameObject(), "Tutorial/FingerGame");
    _FingerUIImage = Finger(world, "FingerUI", _rectTutorial[0].Get()->gameObject(), "Tutorial/FingerUI");

    auto* panel = UiObject(world, "PanelBalloon", *root, {0.5f, 1}, {0.5f, 1}, {0, -300}, {940, 380});
    SpriteImage(*panel, "Tutorial/Balloon", Color::White());
    // Inside the 940 x 380 panel this leaves 60 units at each side, 40 above and 60 below.
    auto* text = UiObject(world, "TextBalloon", *panel, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 10}, {820, 280});
    auto* label = text->AddComponent<ui::Label>();
    label->setFontSize(40);
    label->setWrap(true);
    // The texts carry colour tags, which would show as plain characters without rich text.
    label->setRichText(true);
    label->setAlignment(platform::render::HorizontalAlign::Center);
    label->setVerticalAlignment(platform::render::VerticalAlign::Middle);
    label->color = Color::FromRgb(0x1E1E24);
    label->raycastTarget = false;
    _textBalloon = label;
    auto* sign = UiObject(world, "ClickToContinue", *panel, {1, 0}, {1, 0}, {-36, 30}, {72, 72});
    SpriteImage(*sign, "Tutorial/Continue", Color::FromRgb(0xF2B632))->raycastTarget = false;
    _ClickToContinueObj = sign;
    // Its centre lies 20 units inside the panel's top right corner, so the 110 unit button sticks
    // out 35 units past both edges.
    auto* skip = UiObject(world, "SkipButton", *panel, {1, 1}, {0.5f, 0.5f}, {-20, -20}, {110, 110});
    SpriteImage(*skip, "Tutorial/Skip", Color::FromRgb(0xE8343C));
    _SkipButton = skip->AddComponent<ui::Button>();
    _panelBalloon = panel;

    // The text, the continue sign and the skip button are children of the panel and disappear with
    // it.
    panel->SetActive(false);
    SetClickToContinueObj(false);
    BindButtons();
}

}  // namespace Varnel::Games
