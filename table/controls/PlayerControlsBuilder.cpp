#include "table/controls/PlayerControlsBuilder.h"

#include <string>
#include <string_view>

#include "framework/widgets/UiLayout.h"
#include "platform/anim/Animator.h"
#include "platform/assets/Loader.h"
#include "platform/engine/Log.h"
#include "platform/render/Sprite.h"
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
#include "table/controls/UIPlayerController.h"
#include "table/tutorial/TutorialView.h"

namespace Varnel::Games {

using platform::engine::Color;
using platform::engine::GameObject;
namespace ui = platform::ui;
namespace T = ControlsTexts;

namespace {

constexpr Color kInk = Color::FromRgb(0x1E1E24);
constexpr Color kGold = Color::FromRgb(0xF2B632);

constexpr UiStyle kStyles[] = {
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

const UiTheme kTheme{kStyles, "controls layout"};

using Row = UiRow;

// The hand sits at the bottom, the truco and give-up buttons to its right, the developer buttons to
// its left, the answer panel in the middle of the screen.
constexpr Row kRows[] = {
    {"PlayerControls", Row::Kind::Group, "", Row::Anchor::Stretch, 0, 0, 0, 0, "group"},
    {"Hand", Row::Kind::Group, "PlayerControls", Row::Anchor::Bottom, 0, 70, 640, 320, "group"},
    {"Card0", Row::Kind::Image, "Hand", Row::Anchor::Center, -212, 0, 200, 300, "card"},
    {"Card1", Row::Kind::Image, "Hand", Row::Anchor::Center, 0, 0, 200, 300, "card"},
    {"Card2", Row::Kind::Image, "Hand", Row::Anchor::Center, 212, 0, 200, 300, "card"},
    {"HandTilt", Row::Kind::Group, "PlayerControls", Row::Anchor::Bottom, 0, 16, 420, 36, "bar.fill"},
    {"Actions", Row::Kind::Group, "PlayerControls", Row::Anchor::Stretch, 0, 0, 0, 0, "group"},
    {"TrucoButton", Row::Kind::Button, "Actions", Row::Anchor::Bottom, 432, 220, 200, 140, "button.truco",
     T::trucoButton},
    {"GiveUpButton", Row::Kind::Button, "Actions", Row::Anchor::Bottom, 432, 80, 200, 110, "button.giveup",
     T::giveUpButton},
    {"ForceWinButton", Row::Kind::Button, "PlayerControls", Row::Anchor::Bottom, -432, 240, 180, 90,
     "button.dev", T::forceWinButton},
    {"ForceLossButton", Row::Kind::Button, "PlayerControls", Row::Anchor::Bottom, -432, 120, 180, 90,
     "button.dev", T::forceLossButton},
    {"TrucoPanel", Row::Kind::Image, "PlayerControls", Row::Anchor::Center, 0, -60, 820, 860, "panel"},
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

// The tilt bar's fill spans the bar's whole height, unlike the screens' sliders.
void BuildSlider(platform::engine::World& world, GameObject& root, const UiStyle& style) {
    auto* track = UiLayout::StretchedChild(world, "Background", root);
    track->GetComponent<ui::RectTransform>()->SetAnchors({0, 0.3f}, {1, 0.7f});
    UiLayout::AddImage(*track, UiLayout::StyleOf(kTheme, "bar.back"));
    auto* fill = UiLayout::StretchedChild(world, "Fill", root);
    auto* fillRect = fill->GetComponent<ui::RectTransform>();
    fillRect->SetAnchors({0, 0.3f}, {0, 0.7f});
    UiLayout::AddImage(*fill, style);
    auto* slider = root.AddComponent<ui::Slider>();
    slider->fillRect = fillRect;
    slider->transition = ui::Selectable::Transition::None;
}

void UseSprite(ui::Image* image, const char* path) {
    if (auto sprite = platform::assets::SpriteLoader().Load(path)) {
        image->sprite = sprite;
        image->type = ui::Image::Type::Sliced;
        image->color = Color::White();
    }
}

}  // namespace

PlayerControls PlayerControlsBuilder::Build(platform::engine::World& world, GameObject& canvas,
                                            bool developerButtons) {
    auto objects = UiLayout::Build(world, canvas, kRows, kTheme);
    BuildSlider(world, objects.At("HandTilt"), UiLayout::StyleOf(kTheme, "bar.fill"));
    auto* root = &objects.At("PlayerControls");
    // Fields are set before anything wakes, as the scene data would have them.
    root->SetActive(false);

    PlayerControls controls;
    controls.tutorial = root->AddComponent<TutorialView>();

    auto* panelObject = &objects.At("TrucoPanel");
    UseSprite(panelObject->GetComponent<ui::Image>(), "Controls/TrucoPanel");
    auto* panel = panelObject->AddComponent<TrucoPanel>();
    panel->_canvas = panelObject->AddComponent<ui::CanvasGroup>();
    panel->JustHideCanvas();
    panel->_timerSlider = objects.Get<ui::Image>("TimerSlider");
    if (auto* fill = panel->_timerSlider.Get()) {
        fill->type = ui::Image::Type::Filled;
        fill->fillMethod = ui::Image::FillMethod::Horizontal;
    }
    panel->_imagePlayer = objects.Get<ui::Image>("PlayerImage");
    panel->_timeSliderText = objects.Get<ui::Label>("TimeSliderText");
    panel->_raiseButton = objects.Get<ui::Button>("RaiseButton");
    panel->_acceptButton = objects.Get<ui::Button>("AcceptButton");
    panel->_declineButton = objects.Get<ui::Button>("DeclineButton");
    panel->_messageText = objects.Get<ui::Label>("MessageText");
    if (auto* raise = objects.At("RaiseButton").FindChild("Text"))
        panel->_messageUpgradeText = raise->GetComponent<ui::Label>();
    auto* animator = panelObject->AddComponent<platform::anim::Animator>();
    if (auto data = platform::assets::ControllerLoader().Load("Controls/TrucoPanel"))
        animator->SetController(data);
    else
        platform::engine::Log::Warning("controls: the answer panel's animation is missing");
    panel->animPanel = animator;
    controls.panel = panel;

    auto* controller = root->AddComponent<UIPlayerController>();
    controller->tutorialView = controls.tutorial;
    controller->_trucoPanel = panel;
    controller->_trucoButton = objects.Get<ui::Button>("TrucoButton");
    controller->_giveUpButton = objects.Get<ui::Button>("GiveUpButton");
    controller->_actionsGroup = objects.At("Actions").AddComponent<ui::CanvasGroup>();
    auto* handLayout = objects.At("Hand").AddComponent<ui::HorizontalLayoutGroup>();
    // The rows place the cards; the group stays off so a played card's scale never moves the others.
    handLayout->setEnabled(false);
    controller->_playerCards = handLayout;
    controller->_forceWinButton = objects.Get<ui::Button>("ForceWinButton");
    controller->_forceLossButton = objects.Get<ui::Button>("ForceLossButton");
    objects.At("ForceWinButton").SetActive(developerButtons);
    objects.At("ForceLossButton").SetActive(developerButtons);

    auto* hands = root->AddComponent<HandsCardController>();
    hands->_slider = objects.Get<ui::Slider>("HandTilt");
    for (int i = 0; i < 3; ++i) {
        auto* card = &objects.At("Card" + std::to_string(i));
        auto* button = card->AddComponent<CardButton>();
        button->cardImage = card->GetComponent<ui::Image>();
        controller->_cardsButtons[i] = button;
        hands->cards.emplace_back(card->GetComponent<ui::RectTransform>());
    }
    controls.hands = hands;
    controls.controller = controller;
    controls.tutorial->UseControls(controls);

    root->SetActive(true);
    return controls;
}

}  // namespace Varnel::Games
