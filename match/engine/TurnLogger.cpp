/*
 * Collects timestamped text entries in memory and writes them to disk in one go. The event methods
 * only format a line and end in Log; those about a seat pass through LogPlayerMessage, which
 * appends the seat's cards. The file is untouched until Save, which writes the whole content again
 * on each call.
 */
#include "match/engine/TurnLogger.h"

#include <algorithm>
#include <ctime>
#include <fstream>
#include <stdexcept>

#include "platform/engine/Enum.h"
#include "platform/engine/Format.h"
#include "platform/engine/Log.h"
#include "platform/engine/World.h"

namespace Varnel::Games {

namespace {
using platform::engine::EnumToString;
using platform::engine::Format;

// Runs as the argument of the delegating constructor, so a throw comes before any member is built.
std::filesystem::path CurrentWorldLogPath() {
    auto* world = platform::engine::World::Current();
    if (!world) throw std::logic_error("TurnLogger needs a running world for its data folder");
    return world->persistentDataPath() / TurnLogger::FileName;
}
}  // namespace

TurnLogger::TurnLogger() : TurnLogger(CurrentWorldLogPath()) {}

// An empty TimeSource falls back to LocalLongTime, so Log can call _timeSource without a check.
TurnLogger::TurnLogger(std::filesystem::path loggerPath, TimeSource timeSource)
    : _loggerPath(std::move(loggerPath)), _timeSource(timeSource ? std::move(timeSource) : LocalLongTime) {}

std::string TurnLogger::LocalLongTime() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // "HH:MM:SS" takes 9 bytes with its terminator, so the buffer has room to spare.
    char text[16];
    std::strftime(text, sizeof text, "%H:%M:%S", &local);
    return text;
}

void TurnLogger::Log(std::string_view message) {
    platform::engine::Log::Info("{}", message);
    // The separator goes in front, so the content starts with two newlines and ends with the last
    // message.
    _content += "\n\n";
    _content += _timeSource();
    _content += ": ";
    _content += message;
}

bool TurnLogger::Save() const {
    std::ofstream file(_loggerPath, std::ios::binary | std::ios::trunc);
    if (file) file.write(_content.data(), static_cast<std::streamsize>(_content.size()));
    // Closing flushes the buffer, and a failed flush shows up only then, so the stream is tested
    // once more afterwards.
    if (file) file.close();
    if (!file) {
        platform::engine::Log::Warning("TurnLogger: could not write {}", _loggerPath.string());
        return false;
    }
    return true;
}

void TurnLogger::TrucoRequested(GameTeam team, TurnPoints points) {
    Log(Format("{0} pediu truco. Pontos={1}", EnumToString(team), EnumToString(points)));
}

void TurnLogger::TrucoResponded(TrucoAnswerId answer) {
    Log(Format("Responderam {0}", EnumToString(answer)));
}

void TurnLogger::BeginPlayerMove(const TurnLogHand& hand, int seat, const MoveInfo& info) {
    LogPlayerMessage(hand, seat, Format("{0} {1}", "BeginPlayerMove", info.ToString()));
}

void TurnLogger::EndPlayerMove(const TurnLogHand& hand, int seat, const MoveAnswer& answer) {
    LogPlayerMessage(hand, seat, Format("{0} {1}", "EndPlayerMove", answer.ToString()));
}

void TurnLogger::TrucoRequestedForPlayer(const TurnLogHand& hand, int seat, const TrucoInfo& info) {
    LogPlayerMessage(hand, seat, Format("{0} {1}", "TrucoRequestedForPlayer", info.ToString()));
}

void TurnLogger::TrucoRespondedForPlayer(const TurnLogHand& hand, int seat, TrucoAnswerId answer) {
    LogPlayerMessage(hand, seat, Format("{0} {1}", "TrucoRespondedForPlayer", EnumToString(answer)));
}

void TurnLogger::LogPlayerMessage(const TurnLogHand& hand, int seat, std::string_view message) {
    Log(Format("{0} - {1}\nCartas: {2}", seat, std::string(message), GetPlayerCardsInfo(hand, seat)));
}

std::string TurnLogger::GetPlayerCardsInfo(const TurnLogHand& hand, int seat) {
    std::string text;
    if (seat < 0) return text;
    for (int i = 0; i < 3; ++i) {
        // Computed in 64 bits so that a large seat number cannot overflow. In a hand of seven
        // cards seat 2 starts at 6, lists that card and stops at 7.
        auto dealIndex = static_cast<std::int64_t>(seat) * 3 + i;
        // A hand that holds fewer cards than the seat index implies lists only what it holds.
        if (dealIndex >= static_cast<std::int64_t>(hand.TurnCards.size())) break;
        text += hand.TurnCards[static_cast<std::size_t>(dealIndex)].ToString();
        // The played list holds deal indexes, not hand slots: the first card of seat 1 is looked
        // up as 3.
        if (std::find(hand.TurnPlayedCards.begin(), hand.TurnPlayedCards.end(), dealIndex) !=
            hand.TurnPlayedCards.end())
            text += " - USED";
        text += ", ";
    }
    return text;
}

}  // namespace Varnel::Games
