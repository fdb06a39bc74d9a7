#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "match/engine/AnswerIds.h"
#include "match/engine/EngineEnums.h"
#include "match/rules/CardData.h"
#include "match/rules/MatchEnums.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Routine.h"

namespace platform::anim {
class Animator;
}
namespace platform::render {
class TextRenderer;
}

namespace Varnel::Games {

class AchievementsController;
class CardPool;
class GameRoomManager;
class LevelVisuals;
class NetTrucoPlayer;
class PlayerCardView;
class PlayerManager;
class PointsExpPanel;
class TableCard;
class TrucoCharacter;
class TurnManager;
class UIPlayerController;

// Turns the hand engine's events into what every client shows on the table: the shuffle and the
// deal, the turned card and the legend, timers, balloons and answer icons, the flight of each played
// card with its effect, the clearing of rounds and hands, and the rebuilding after a change of
// master. It never changes the engine's state; the engine only waits for the dealt cards to be in
// the seats.
class TurnVisualManager : public platform::engine::Component {
  public:
    // A wait on the table's animation that never ends must not hold the match.
    static constexpr float kAnimationWaitSeconds = 3;

    platform::engine::GameObject* _manilhaPosition = nullptr;
    platform::engine::GameObject* _cardStartPos = nullptr;
    CardPool* _pool = nullptr;
    TurnManager* _turnManager = nullptr;
    PointsExpPanel* _pointsExp = nullptr;
    LevelVisuals* _levelVisuals = nullptr;
    platform::anim::Animator* _AnimDeckOnTable = nullptr;
    platform::anim::Animator* _AnimManilhaOnTable = nullptr;
    platform::render::TextRenderer* _powerOfCardsText = nullptr;
    std::array<PlayerCardView*, 4> playerCardView{};
    AchievementsController* achievementsController = nullptr;

    // Set by the scene builder, which owns the room, the seats and the controls.
    void Setup(PlayerManager& playerManager, GameRoomManager& roomManager, UIPlayerController* ui);

    NetTrucoPlayer* LocalPlayer() const;
    GameTeam LocalTeam() const;
    bool IsMaster() const;
    TrucoMode Mode() const { return _trucoMode; }
    const std::vector<platform::engine::Ref<TableCard>>& TableCards() const { return _tableCards; }
    TableCard* TurnCard() const { return _turnCard.Get(); }

    // The engine's events.
    void AssignGameEvents();
    void TurnStarted(const std::vector<NetTrucoPlayer*>& players, const std::vector<CardData>& cards,
                     NetTrucoPlayer* dealer, GameTeam matchPointTeam);
    void TurnFinished(GameTeam team, TurnPoints stake);
    void BeginMove(NetTrucoPlayer* player, float time);
    void RoundFinished(GameTeam team, int round);
    void PlayCard(NetTrucoPlayer* player, int cardIndex, bool covered, int oldBest, int oldBestPlayer,
                  GameTeam winTeam);
    void RaiseTruco(NetTrucoPlayer* player, TurnPoints stake, float time);
    void PlayerRespondTruco(NetTrucoPlayer* player, TrucoAnswerId answer);
    void PlayerRespondMatchPoint(NetTrucoPlayer* player, bool accept);
    void OnTeamRespondTruco(NetTrucoPlayer* player, TrucoAnswerId answer);
    void OnTeamRespondMatchPoint(NetTrucoPlayer* player, bool accept);
    void RecoverTurn(TurnRecoverPoint point, GameTeam matchPointTeam, NetTrucoPlayer* dealer,
                     NetTrucoPlayer* current, const std::vector<CardData>& turnCards,
                     const std::vector<std::int32_t>& usedCards, int winWeight, GameTeam winTeam);

    void ShowMatchPointBalloons(GameTeam team);
    void DisposeAllCards();

  protected:
    void Awake() override;
    void Start() override;

  private:
    // Sorting orders of the cards over the table: the turned card, one in flight, one showing its
    // effect, one laid back after a recovery.
    static constexpr int kTurnCardOrder = 19;
    static constexpr int kFlyingOrder = 22;
    static constexpr int kEffectOrder = 24;
    static constexpr int kRecoveredOrder = 25;
    static constexpr float kThrowSeconds = 0.1f;
    // A table position read from a seat, kept inside the four places.
    static int ClampPosition(int position) { return position >= 0 && position <= 3 ? position : 0; }

    static TrucoCharacter* Figure(NetTrucoPlayer* seat);
    // The table position of a seat, or -1 when it has none on this client.
    static int PositionOf(NetTrucoPlayer* seat);
    TableCard* SpawnFor(const CardData& card, NetTrucoPlayer* owner);
    void DisplayTurnCard();
    void DisplayPowerOfCards();
    void ClearBallonsAndPanels();
    void RecoverCardsState(const std::vector<CardData>& turnCards,
                           const std::vector<std::int32_t>& usedCards);
    void RecoverBallonsAndPanels(TurnRecoverPoint point, GameTeam matchPointTeam, NetTrucoPlayer* current);
    void ShowTurnCardAnimated(int n);
    // The all-hands developer view of the seat's table position.
    void ShowInCardView(NetTrucoPlayer* seat, int slot, TableCard* card);

    platform::engine::Routine TurnStartedRoutine(std::vector<NetTrucoPlayer*> players,
                                                 std::vector<CardData> cards, int dealerPosition,
                                                 GameTeam matchPointTeam);
    platform::engine::Routine PlayCardRoutine(NetTrucoPlayer* player, int cardIndex, bool covered,
                                              int oldBest, int oldBestPlayer, GameTeam winTeam);
    platform::engine::Routine RoundFinishedRoutine();
    platform::engine::Routine TurnFinishedRoutine();
    platform::engine::Routine WaitForState(platform::anim::Animator* animator, std::string state);

    PlayerManager* _playerManager = nullptr;
    GameRoomManager* _roomManager = nullptr;
    UIPlayerController* _uiController = nullptr;
    std::vector<platform::engine::Ref<TableCard>> _tableCards;
    platform::engine::Ref<TableCard> _turnCard;
    TrucoMode _trucoMode = TrucoMode::NONE;
    int _teamMode = 1;
    int _dealerPosition = 0;
    bool _assigned = false;
};

}  // namespace Varnel::Games
