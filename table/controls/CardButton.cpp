/*
 * Turns one touch on a hand card into a play, a flip or nothing. Press, drag, release and the
 * per-frame Update all feed Evaluate, which adds up the pointer's movement and sets the flags;
 * OnPointerUp alone acts on them, through the controller's CardClick or the tutorial's Continue01.
 * hiddingCard outlives the touch, so a card turned down in one touch can be played covered in the
 * next.
 */
#include "table/controls/CardButton.h"

#include "platform/engine/Transform.h"
#include "platform/engine/World.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputService.h"
#include "table/controls/TutorialView.h"
#include "table/controls/UIPlayerController.h"

namespace Varnel::Games {

using platform::engine::Vector2;
using platform::ui::PointerEventData;

namespace {
// The tutorialIndex at which a release plays nothing and a covered card calls Continue01.
constexpr int kCoverStep = 10;
}

void CardButton::OnPointerDown(PointerEventData& data) {
    startPosition = currentPosition = transform().position();
    pressed_ = true;
    pointerId_ = data.pointerId;
    // The press delivers the movement made before it (none, as the input gives it).
    counted_ = data.position - data.delta;
    Evaluate(data.position);
}

void CardButton::OnDrag(PointerEventData& data) {
    if (pressed_) Evaluate(data.position);
}

void CardButton::OnPointerUp(PointerEventData& data) {
    if (!pressed_) return;
    Evaluate(data.position);
    pressed_ = false;
    SetScale(1);
    auto* tutorial = tutorialView.Get();
    // A tutorial skipped at that step leaves its index there: only a running one holds the card.
    bool coverStep = tutorial && tutorial->InTutorial() && tutorial->tutorialIndex == kCoverStep;
    // Decided before the flags are cleared. A touch that flipped the card plays nothing, even if
    // dropCard is true by now.
    bool play = dropCard && !changedOnce && !coverStep;
    bool covered = hiddingCard;
    dropCard = false;
    changedOnce = false;
    ShowSide();
    if (coverStep && covered) tutorial->Continue01();
    // Last: answering may hide this button.
    if (play)
        if (auto* controller = _UIPlayerController.Get()) controller->CardClick(cardIndex, covered);
}

void CardButton::Update() {
    if (!pressed_) return;
    auto* input = world().FindService<platform::ui::InputService>();
    auto* pointer = input ? input->pointer(pointerId_) : nullptr;
    if (!pointer) return;
    // Movement that OnDrag has already counted is skipped.
    if (pointer->position.x != counted_.x || pointer->position.y != counted_.y) Evaluate(pointer->position);
}

// Forgets the touch, so a later release finds pressed_ false and plays nothing; the side shown is
// kept.
void CardButton::OnDisable() {
    pressed_ = false;
    dropCard = false;
    changedOnce = false;
    SetScale(1);
}

void CardButton::Evaluate(Vector2 position) {
    Vector2 movement = position - counted_;
    counted_ = position;
    currentPosition.x += movement.x;
    currentPosition.y += movement.y;

    // Strict limits on the movement summed since the press: 5 down still plays, 6 doesn't.
    bool below = currentPosition.y < startPosition.y - kBelowLimit;
    bool sideways =
        currentPosition.x < startPosition.x - kSideLimit || currentPosition.x > startPosition.x + kSideLimit;
    auto* controller = _UIPlayerController.Get();
    int round = controller ? controller->TurnRound() : 0;
    // Tested first, so a move to {16, -6} neither flips nor plays.
    if (below) {
        SetScale(1);
        dropCard = false;
    } else if (sideways && !changedOnce && round > 0) {
        // One flip a touch: later sideways moves fall to the last branch, which enlarges the card
        // but can't make it play.
        changedOnce = true;
        hiddingCard = !hiddingCard;
        ShowSide();
    } else {
        SetScale(kDropScale);
        dropCard = true;
    }
}

void CardButton::ResetCard() {
    hiddingCard = false;
    dropCard = false;
    changedOnce = false;
    ShowSide();
}

void CardButton::SetCard(std::shared_ptr<platform::render::Sprite> face,
                         std::shared_ptr<platform::render::Sprite> back) {
    // hiddingCard is left as it is; ResetCard is what turns the slot face up.
    backupCard = std::move(face);
    backgroundCard = std::move(back);
    ShowSide();
}

void CardButton::ShowSide() {
    if (auto* image = cardImage.Get()) image->sprite = hiddingCard ? backgroundCard : backupCard;
}

void CardButton::SetScale(float scale) {
    transform().setLocalScale({scale, scale, 1});
}

}  // namespace Varnel::Games
