#pragma once
#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "match/engine/EngineEnums.h"
#include "match/engine/IPlayerController.h"
#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"
#include "platform/render/Sprite.h"
#include "table/cards/CustomizationServices.h"

namespace platform::ui {
class Button;
class CanvasGroup;
class HorizontalLayoutGroup;
}  // namespace platform::ui

namespace Varnel::Games {

class CardButton;
class GameManager;
class TrucoPanel;
class TurnManager;
class TutorialView;

// The local player's decision maker: the three requests a seat receives become the hand's card
// buttons, the truco and give-up buttons and the answer panel. Every answer leaves through the
// callback the seat handed over with the request.
class UIPlayerController : public platform::engine::Component, public IPlayerController {
  public:
    platform::engine::Ref<NetTrucoPlayer> _player;
    // The hand's faces and the table's current back; without a bound service the controller keeps
    // one of its own.
    CustomizationServices* _cardsService = nullptr;
    platform::engine::Ref<TrucoPanel> _trucoPanel;
    platform::engine::Ref<platform::ui::Button> _trucoButton;
    platform::engine::Ref<platform::ui::Button> _giveUpButton;
    std::array<platform::engine::Ref<CardButton>, 3> _cardsButtons;
    platform::engine::Ref<platform::ui::CanvasGroup> _actionsGroup;
    platform::engine::Ref<platform::ui::HorizontalLayoutGroup> _playerCards;
    platform::engine::Ref<platform::ui::Button> _forceWinButton;
    platform::engine::Ref<platform::ui::Button> _forceLossButton;
    platform::engine::Ref<TurnManager> _turnManager;
    platform::engine::Ref<TutorialView> tutorialView;
    std::function<void(MoveAnswer)> _onRespondMove;
    // Entry 1 tints each received card.
    std::vector<platform::engine::Color> cardColor{platform::engine::Color::White(),
                                                   platform::engine::Color::White()};
    platform::engine::Ref<GameManager> _gameManager;
    // The device's vibration; a desktop has none.
    std::function<void()> vibrateDevice;

    void Constructor(CustomizationServices* service) { _cardsService = service; }
    CustomizationServices* CardsService();

    // IPlayerController.
    NetTrucoPlayer* Player() const override;
    void SetPlayer(NetTrucoPlayer* player) override;
    void OnReceiveCard(int index, CardData card) override;
    void OnUseCard(int index) override;
    void MoveRequested(MoveInfo info, std::function<void(MoveAnswer)> callback) override;
    void TrucoRequested(TrucoInfo info, std::function<void(TrucoAnswerId)> callback) override;
    void MatchPointRequested(MatchPointInfo info, std::function<void(bool)> callback) override;
    void ClearRequests() override;

    // One vibration when the vibration setting is on.
    void Vibrate();
    // Plays the card of a hand slot, face down when covering.
    void CardClick(int index, bool covering);
    // Hides the three card buttons (the hand is over).
    void ClearCards();
    void SendStickerSignal(StickersSignal signal);

    // The hand engine's round (0 before the table is wired).
    int TurnRound() const;
    bool MovePending() const { return static_cast<bool>(_onRespondMove); }

    void Awake() override;
    void OnDestroy() override;

  private:
    void RespondMove(MoveAnswer answer);
    void SetActionsInteractable(bool interactable);
    void OnTrucoClick();
    void OnGiveUpClick();
    void OnForceWinClick();
    void OnForceLossClick();
    GameManager* FindGameManager();
    bool InTutorial() const;
    int TutorialIndex() const;

    std::vector<std::pair<platform::engine::Ref<platform::ui::Button>, platform::engine::Event<>::Token>>
        wired_;
    std::unique_ptr<CustomizationServices> ownCardsService_;
};

}  // namespace Varnel::Games
