#pragma once
#include <functional>

#include "match/engine/BotBrain.h"
#include "match/engine/IPlayerController.h"
#include "platform/engine/Component.h"

namespace Varnel::Games {

class GameManager;
class TurnManager;

// The computer player of a seat. It decides only where the seat's requests arrive (the master, for
// a seat without an owner); elsewhere it only answers its partner's talk with local lines.
class BotController : public platform::engine::Component, public IPlayerController {
  public:
    static constexpr float AnswerDelay = 1.0f;

    BotAction botAction = BotAction::None;
    bool botIsPe = false;

    NetTrucoPlayer* Player() const override { return _player; }
    void SetPlayer(NetTrucoPlayer* player) override { _player = player; }
    void OnReceiveCard(int index, CardData card) override;
    void OnUseCard(int) override {}
    void MoveRequested(MoveInfo info, std::function<void(MoveAnswer)> callback) override;
    void TrucoRequested(TrucoInfo info, std::function<void(TrucoAnswerId)> callback) override;
    void MatchPointRequested(MatchPointInfo info, std::function<void(bool)> callback) override;
    void ClearRequests() override { StopAllRoutines(); }

    void ReturnInteraction(VoiceClip clip, int index);

    // What the bot sees now.
    BotView MakeView();
    BotHand MyCards() const;

  private:
    TurnManager* Turn();
    GameManager* Game();
    int Roll();
    float CosmeticRange(float min, float max);

    platform::engine::Routine MoveStep(MoveInfo info, std::function<void(MoveAnswer)> callback);
    platform::engine::Routine TrucoStep(std::function<void(TrucoAnswerId)> callback);
    platform::engine::Routine MatchPointStep(std::function<void(bool)> callback);
    platform::engine::Routine SignalStep(StickersSignal signal);
    platform::engine::Routine PlayBotVoice(VoiceClip clip, int index);
    platform::engine::Routine CallBalloonOk();

    NetTrucoPlayer* _player = nullptr;
    TurnManager* _turn = nullptr;
    GameManager* _gameManager = nullptr;
};

}  // namespace Varnel::Games
