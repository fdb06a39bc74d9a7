#pragma once
#include <array>
#include <memory>
#include <vector>

#include "match/engine/IMatchTable.h"
#include "match/engine/harness/HeadlessFigure.h"
#include "match/engine/harness/TableLog.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace Varnel::Games {
class CardObject;
class GameManager;
class MatchManager;
class NetTrucoPlayer;
class PlayerManager;
class TurnManager;
}  // namespace Varnel::Games

namespace Varnel::Games::harness {

// Does for the engine, headless, what the table presentation does: the seats get their dealt card
// objects after a shuffle and 0.1 s per card, played cards are marked, the hand is cleared after it
// ends and the table is rebuilt on recovery. It also stands in for the score display, the tutorial
// and the voice catalogue, and keeps a log of what this client saw.
class HeadlessTable : public platform::engine::Component, public IMatchTable {
  public:
    float shuffleSeconds = 0.5f;
    float dealSecondsPerCard = 0.1f;
    KindOfTutorial tutorial = KindOfTutorial::none;
    int linesPerKind = 3;

    // Wires the table to the engines of this client's match object.
    void Attach(TurnManager* turn, GameManager* game, MatchManager* match, PlayerManager* players);
    // The match started for this client (at the start, or when it is seated in a running match):
    // from now on the table follows the engines' events.
    void OnStartGame();
    std::array<HeadlessFigure, 4>& Figures() { return figures_; }
    const TableLog& Log() const { return log_; }

    int tento() const override { return tento_; }
    int lastPoint01() const override { return lastPoint01_; }
    int lastPoint02() const override { return lastPoint02_; }
    KindOfTutorial kindOfTutorial() const override { return tutorial; }
    std::string CharacterName(int characterId) const override;
    int GetVoiceAmount(int, VoiceClip) const override { return linesPerKind; }
    bool IsVoiceAvailable(int, VoiceClip, int index) const override {
        return index >= 0 && index < linesPerKind;
    }
    float GetClipLength(int, VoiceClip, int) const override { return 1.0f; }
    std::string GetClipText(int, VoiceClip clip, int index) const override;

  private:
    // The logged hand still on the table, if any.
    TableLog::Hand* OpenHand();
    CardObject* TakeCard();
    void DisposeAllCards();
    platform::engine::Routine DealRoutine(std::vector<CardData> cards);
    platform::engine::Routine ClearRoutine();

    std::array<HeadlessFigure, 4> figures_;
    std::vector<platform::engine::Ref<CardObject>> pool_;
    std::vector<platform::engine::Ref<CardObject>> inUse_;
    TurnManager* turn_ = nullptr;
    GameManager* game_ = nullptr;
    MatchManager* match_ = nullptr;
    PlayerManager* players_ = nullptr;
    bool connected_ = false;
    double now_ = 0;
    int tento_ = 1;
    TurnPoints stake_ = TurnPoints::NORMAL;
    int lastPoint01_ = 0;
    int lastPoint02_ = 0;
    TableLog log_;
};

}  // namespace Varnel::Games::harness
