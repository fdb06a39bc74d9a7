/*
 * Turns the requests made to the local seat into button states and sends the player's choice back
 * through the stored callback. MoveRequested keeps the callback and enables the actions; a card,
 * truco or give-up click then goes through RespondMove, which uses the callback once and disables
 * the actions again. Truco and match point requests are passed on to the panel, which keeps their
 * callbacks itself. Awake has to run before cards are dealt, since it numbers the card buttons and
 * wires the others. The tutorial, when one is running, limits which buttons respond.
 */
#include "table/controls/UIPlayerController.h"

#include "framework/hub/VNTools.h"
#include "framework/settings/VNGameController.h"
#include "framework/sound/VNSound.h"
#include "match/engine/GameManager.h"
#include "match/engine/NetTrucoPlayer.h"
#include "match/engine/TurnManager.h"
#include "platform/engine/Enum.h"
#include "platform/engine/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/HorizontalLayoutGroup.h"
#include "platform/ui/Image.h"
#include "table/controls/CardButton.h"
#include "table/controls/TrucoPanel.h"
#include "table/controls/TutorialView.h"

namespace Varnel::Games {

using platform::engine::Log;
using platform::engine::Ref;

namespace {
// The tutorial step at which the truco button responds; at other steps of a running tutorial its
// click is ignored.
constexpr int kTrucoStep = 16;

void PlayClick() {
    if (auto* sound = VNTools::Sound()) sound->Play(Sound::Button_click_in);
}
}  // namespace

void UIPlayerController::Awake() {
    for (int i = 0; i < static_cast<int>(_cardsButtons.size()); ++i)
        if (auto* button = _cardsButtons[i].Get()) {
            // The button's place in the array becomes its hand slot, the same index that
            // OnReceiveCard and OnUseCard take.
            button->cardIndex = i;
            button->_UIPlayerController = this;
            button->tutorialView = tutorialView;
            // A slot stays hidden until OnReceiveCard puts a card in it.
            button->gameObject().SetActive(false);
        }
    Ref<UIPlayerController> self(this);
    // Each handler is a member function called through a Ref, so a click after the controller is
    // gone does nothing. Unset buttons are skipped, and the tokens are kept so that OnDestroy can
    // remove the handlers.
    auto wire = [&](const Ref<platform::ui::Button>& ref, void (UIPlayerController::*handler)()) {
        if (auto* button = ref.Get())
            wired_.emplace_back(ref, button->onClick.Add([self, handler] {
                if (auto* controller = self.Get()) (controller->*handler)();
            }));
    };
    wire(_trucoButton, &UIPlayerController::OnTrucoClick);
    wire(_giveUpButton, &UIPlayerController::OnGiveUpClick);
    wire(_forceWinButton, &UIPlayerController::OnForceWinClick);
    wire(_forceLossButton, &UIPlayerController::OnForceLossClick);
    // Nothing can be answered before the first move request.
    SetActionsInteractable(false);
}

// A bound service wins. Otherwise one is created on first use, inside this world's scope, and the
// same one is returned from then on; the controller owns it, so callers must not delete it.
CustomizationServices* UIPlayerController::CardsService() {
    if (_cardsService) return _cardsService;
    if (!ownCardsService_) {
        platform::engine::World::Scope scope(world());
        ownCardsService_ = std::make_unique<CustomizationServices>();
    }
    return ownCardsService_.get();
}

void UIPlayerController::OnDestroy() {
    for (auto& [ref, token] : wired_)
        if (auto* button = ref.Get()) button->onClick.Remove(token);
    wired_.clear();
}

NetTrucoPlayer* UIPlayerController::Player() const {
    return _player.Get();
}

void UIPlayerController::SetPlayer(NetTrucoPlayer* player) {
    _player = player;
}

void UIPlayerController::OnReceiveCard(int index, CardData card) {
    // Checked before the array is indexed, as an index outside the three slots would read past its
    // end.
    if (!MoveAnswer::IsValidCardIndex(index)) {
        Log::Error("UIPlayerController: no hand slot {} for {}", index, card.ToString());
        return;
    }
    if (auto* button = _cardsButtons[index].Get()) {
        // Slots are reused from hand to hand, so what the last card left behind is cleared before
        // the new one is set.
        button->ResetCard();
        button->gameObject().SetActive(true);
        button->hiddingCard = false;
        auto* looks = CardsService();
        // The match room sets the table's back when it starts; a hand dealt before that takes it now.
        if (!looks->DeckSprite()) looks->UpdateData();
        // The face deck is the local player's own, whatever id is asked for.
        button->SetCard(looks->LoadCard(0, card.NumberId, card.SuitId), looks->DeckSprite());
        if (auto* image = button->cardImage.Get())
            image->color = cardColor.size() > 1 ? cardColor[1] : platform::engine::Color::White();
    }
    if (auto* tutorial = tutorialView.Get()) tutorial->StartFirstTutorial();
}

// A bad index is logged but the actions are still disabled, so a played card ends the turn's input
// either way.
void UIPlayerController::OnUseCard(int index) {
    if (MoveAnswer::IsValidCardIndex(index)) {
        if (auto* button = _cardsButtons[index].Get()) button->gameObject().SetActive(false);
    } else {
        Log::Error("UIPlayerController: no hand slot {} to use", index);
    }
    SetActionsInteractable(false);
}

void UIPlayerController::MoveRequested(MoveInfo info, std::function<void(MoveAnswer)> callback) {
    _onRespondMove = std::move(callback);
    SetActionsInteractable(true);
    // Comes on top of the group switch: the group enables the actions as a whole, and this holds
    // back truco alone when the move does not allow it.
    if (auto* truco = _trucoButton.Get()) truco->setInteractable(info.CanTruco);
    Vibrate();
}

void UIPlayerController::TrucoRequested(TrucoInfo info, std::function<void(TrucoAnswerId)> callback) {
    if (auto* panel = _trucoPanel.Get()) panel->TrucoRequested(info, std::move(callback));
    Vibrate();
}

void UIPlayerController::MatchPointRequested(MatchPointInfo info, std::function<void(bool)> callback) {
    if (auto* panel = _trucoPanel.Get()) panel->MatchPointRequested(info, std::move(callback));
    Vibrate();
}

void UIPlayerController::ClearRequests() {
    if (auto* panel = _trucoPanel.Get()) panel->ClosePanel();
}

void UIPlayerController::Vibrate() {
    auto* settings = VNTools::GameController();
    // Without a settings controller there is no vibration, the same as when the setting is off.
    if (!settings || !settings->GetVibration()) return;
    if (vibrateDevice) vibrateDevice();
}

void UIPlayerController::CardClick(int index, bool covering) {
    if (!MoveAnswer::IsValidCardIndex(index)) {
        Log::Error("UIPlayerController: no hand slot {} to play", index);
        return;
    }
    RespondMove(MoveAnswer(MoveAnswerId::PLAY, index, covering));
}

// The buttons are only hidden, not destroyed, so OnReceiveCard can show them again for the next
// hand.
void UIPlayerController::ClearCards() {
    for (auto& ref : _cardsButtons)
        if (auto* button = ref.Get()) button->gameObject().SetActive(false);
}

void UIPlayerController::SendStickerSignal(StickersSignal signal) {
    // A number cast to the enum may match no sticker, so it is checked before it goes to the seat.
    // NONE is a defined value and needs its own test.
    if (!platform::engine::EnumIsDefined<StickersSignal>(platform::engine::EnumToInt(signal)) ||
        signal == StickersSignal::NONE) {
        Log::Warning("UIPlayerController: no sticker {}", platform::engine::EnumToInt(signal));
        return;
    }
    if (auto* seat = _player.Get()) seat->SendStickerSignal(signal);
}

int UIPlayerController::TurnRound() const {
    auto* turns = _turnManager.Get();
    return turns ? turns->TurnRound : 0;
}

// The shared way out for a card, truco or give-up. With no request pending the callback is empty
// and no answer is sent, so a second click cannot answer the same request twice.
void UIPlayerController::RespondMove(MoveAnswer answer) {
    // Forgotten before the call: the answer may bring the next request at once.
    auto callback = std::move(_onRespondMove);
    _onRespondMove = nullptr;
    if (callback) callback(answer);
    if (auto* tutorial = tutorialView.Get()) tutorial->Continue01();
    // If the callback led straight to a new MoveRequested, the member is set again and the actions
    // must stay enabled for it; otherwise the turn is over and they are disabled.
    if (!_onRespondMove) SetActionsInteractable(false);
}

void UIPlayerController::SetActionsInteractable(bool interactable) {
    if (auto* group = _actionsGroup.Get()) group->interactable = interactable;
    // The card layout is switched off for either argument, not only when the actions are disabled.
    if (auto* layout = _playerCards.Get()) layout->setEnabled(false);
}

bool UIPlayerController::InTutorial() const {
    auto* tutorial = tutorialView.Get();
    return tutorial && tutorial->InTutorial();
}

int UIPlayerController::TutorialIndex() const {
    auto* tutorial = tutorialView.Get();
    return tutorial ? tutorial->tutorialIndex : 0;
}

void UIPlayerController::OnTrucoClick() {
    // Read before answering, because RespondMove runs the callback and moves the tutorial on, and
    // either could change the result.
    bool tutorial = InTutorial();
    if (tutorial && TutorialIndex() != kTrucoStep) return;
    PlayClick();
    RespondMove(MoveAnswer(MoveAnswerId::TRUCO));
    if (tutorial)
        if (auto* view = tutorialView.Get()) view->Continue01();
}

void UIPlayerController::OnGiveUpClick() {
    // Giving up is refused at every step of a running tutorial, unlike truco, which has its one
    // step.
    if (InTutorial()) return;
    PlayClick();
    RespondMove(MoveAnswer(MoveAnswerId::GIVE_UP));
}

GameManager* UIPlayerController::FindGameManager() {
    // The search is made on first need and its result kept; while nothing is found, the next click
    // searches again.
    if (!_gameManager) _gameManager = world().FindObjectOfType<GameManager>();
    return _gameManager.Get();
}

// Goes straight to the game manager, past the pending move and its callback.
void UIPlayerController::OnForceWinClick() {
    if (auto* game = FindGameManager()) game->ForceWin();
}

void UIPlayerController::OnForceLossClick() {
    if (auto* game = FindGameManager()) game->ForceLoss();
}

}  // namespace Varnel::Games
