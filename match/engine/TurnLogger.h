#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "match/engine/AnswerIds.h"
#include "match/engine/MoveAnswer.h"
#include "match/engine/MoveInfo.h"
#include "match/engine/TrucoInfo.h"
#include "match/rules/CardData.h"
#include "match/rules/MatchEnums.h"

namespace Varnel::Games {

// What the seat entries read of the hand: the dealt cards (seat s at 3s..3s+2) and the deal
// indexes played so far.
struct TurnLogHand {
    std::span<const CardData> TurnCards;
    std::span<const std::int32_t> TurnPlayedCards;
};

// A developer's diary of one match scene on the master: requests, answers, truco calls and
// recoveries. Kept in memory and written once, replacing the file, when the scene ends.
class TurnLogger {
  public:
    // The device's local time in its long format ("14:05:09"); tests give a fixed one.
    using TimeSource = std::function<std::string()>;
    static constexpr const char* FileName = "TurnLogger.log";

    // The file in the running world's persistent data folder; throws std::logic_error outside a world.
    TurnLogger();
    explicit TurnLogger(std::filesystem::path loggerPath, TimeSource timeSource = LocalLongTime);

    // Mirrors the message to the engine's information log and appends "\n\n<time>: <message>".
    void Log(std::string_view message);
    // Writes everything logged so far (possibly nothing) over the file. A failed write is
    // reported in the engine's log and loses only the diary.
    bool Save() const;

    void TrucoRequested(GameTeam team, TurnPoints points);
    void TrucoResponded(TrucoAnswerId answer);
    void BeginPlayerMove(const TurnLogHand& hand, int seat, const MoveInfo& info);
    void EndPlayerMove(const TurnLogHand& hand, int seat, const MoveAnswer& answer);
    void TrucoRequestedForPlayer(const TurnLogHand& hand, int seat, const TrucoInfo& info);
    void TrucoRespondedForPlayer(const TurnLogHand& hand, int seat, TrucoAnswerId answer);

    // "<seat> - <message>\nCartas: <cards>".
    void LogPlayerMessage(const TurnLogHand& hand, int seat, std::string_view message);
    // Each of the seat's cards in hand order as "NUMBER:SUIT", " - USED" when played, then ", ".
    static std::string GetPlayerCardsInfo(const TurnLogHand& hand, int seat);

    static std::string LocalLongTime();

    const std::filesystem::path& LoggerPath() const { return _loggerPath; }
    const std::string& Content() const { return _content; }

  private:
    std::filesystem::path _loggerPath;
    std::string _content;
    TimeSource _timeSource;
};

}  // namespace Varnel::Games
