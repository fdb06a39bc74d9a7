#pragma once
#include <memory>
#include <optional>
#include <vector>

#include "framework/hub/VNTools.h"
#include "framework/panels/VNBackButton.h"
#include "framework/settings/VNGameController.h"
#include "match/engine/TurnManager.h"
#include "platform/render/Sprite.h"
#include "platform/render/Texture.h"
#include "platform/ui/Button.h"
#include "platform/ui/testing/UiTestWorld.h"
#include "table/controls/CardButton.h"
#include "table/controls/PlayerControlsBuilder.h"
#include "table/controls/TrucoPanel.h"
#include "table/controls/TutorialView.h"
#include "table/controls/UIPlayerController.h"

namespace Varnel::Games::testing {

using platform::engine::Vector2;

// The controls as the table builds them, on a hub with the settings and the back stack, a hand
// engine for the round, and every answer the seat would send recorded.
class ControlsTestWorld : public platform::ui::testing::UiTestWorld {
  public:
    ControlsTestWorld() {
        hub = CreateGameObject("VNTools");
        hub->AddComponent<VNTools>();
        settings = hub->AddComponent<VNGameController>();
        back = hub->AddComponent<VNBackButton>();
        turns = CreateGameObject("TurnManager")->AddComponent<TurnManager>();
        controls = PlayerControlsBuilder::Build(*this, canvas->gameObject(), true);
        controller = controls.controller;
        panel = controls.panel;
        tutorial = controls.tutorial;
        controller->_turnManager = turns;
        // Counts instead of shaking a device, so tests can compare the number of vibrations.
        controller->vibrateDevice = [this] { ++vibrations; };
        looks = std::make_unique<CustomizationServices>();
        controller->_cardsService = looks.get();
        // Layout is done before a test asks for a card's centre, and the frame after it lets the
        // new components run once.
        canvas->UpdateLayout();
        RunFrames(1);
    }

    static std::shared_ptr<platform::render::Sprite> MakeSprite() {
        return platform::render::Sprite::Create(platform::render::Texture::Create(2, 3));
    }

    // Three cards in the hand.
    void Deal() {
        // The suit follows the slot, so each slot has a different face and a mix-up between slots
        // shows.
        for (int i = 0; i < 3; ++i)
            controller->OnReceiveCard(i, CardData(CardNumber::AS, static_cast<CardSuit>(i)));
        RunFrames(1);
    }
    void AskMove(bool canTruco = true) {
        MoveInfo info;
        info.CanTruco = canTruco;
        // Replies are added to the end and the list is not cleared between requests, so its size
        // is the total for the whole test.
        controller->MoveRequested(info, [this](MoveAnswer a) { answers.push_back(a); });
        RunFrames(1);
    }

    CardButton& Card(int slot) { return *controller->_cardsButtons[slot].Get(); }
    Vector2 CentreOf(platform::engine::GameObject& object) {
        auto r = platform::ui::testing::WorldRect(*object.GetComponent<platform::ui::RectTransform>());
        return {r.x + r.width / 2, r.y + r.height / 2};
    }
    Vector2 CardCentre(int slot) { return CentreOf(Card(slot).gameObject()); }

    // A touch on a card: down at its centre, one move (and a frame) per offset, release at the last.
    void Touch(int slot, const std::vector<Vector2>& offsets) {
        // Taken once, before the touch, so the offsets are all relative to where the finger went
        // down: {10, 0} followed by {24, 0} ends 24 from the centre, not 34.
        Vector2 start = CardCentre(slot);
        Down(start);
        RunFrames(1);
        // With no offsets the release happens here too, which makes the touch a plain tap.
        Vector2 at = start;
        for (auto o : offsets) {
            at = start + o;
            Move(at);
            RunFrames(1);
        }
        Up(at);
        RunFrames(1);
    }
    // Goes through pointer input and not the button's event, so a disabled or covered button
    // behaves as it would for a real finger.
    void TapButton(const platform::engine::Ref<platform::ui::Button>& button) {
        Tap(CentreOf(button.Get()->gameObject()));
    }

    // The initialiser runs before the constructor body, so this world is already the current one
    // when the hub and the controls are created.
    platform::engine::World::Scope scope{*this};
    platform::engine::GameObject* hub = nullptr;
    VNGameController* settings = nullptr;
    VNBackButton* back = nullptr;
    TurnManager* turns = nullptr;
    PlayerControls controls;
    UIPlayerController* controller = nullptr;
    TrucoPanel* panel = nullptr;
    TutorialView* tutorial = nullptr;
    std::vector<MoveAnswer> answers;
    int vibrations = 0;
    std::unique_ptr<CustomizationServices> looks;
};

}  // namespace Varnel::Games::testing
