#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "match/rules/MatchEnums.h"
#include "platform/engine/Random.h"
#include "platform/rooms/RoomOptions.h"

// The decisions of the menu's quick match, apart from the room service so they can be checked alone.
namespace quickmatch {

using RoomCache = std::map<std::string, platform::rooms::RoomInfo>;

// Every "sala_" name taken is a crowded lobby, not a reason to spin: give up after this many draws.
constexpr int kMaxNameDraws = 100;
// The stream of the automatic room names.
constexpr std::uint64_t kRoomNameStream = 0x51A1A;

// The first listed room a quick match may join: public, open, waiting for or searching players,
// of the player's variant and team size.
std::optional<std::string> AvailableRoom(const RoomCache& cache, Varnel::Games::TrucoMode truco,
                                         Varnel::Games::TeamMode team);

// "sala_{0}" with 0..9999 that the cache does not hold; none once the draws run out.
std::optional<std::string> UniqueRoomName(const RoomCache& cache, platform::engine::Random& random);

// The automatic room: no team size means pairs; the map level's table, or none.
platform::rooms::RoomOptions AutomaticRoomOptions(Varnel::Games::TrucoMode truco,
                                                  Varnel::Games::GameMode mode, Varnel::Games::TeamMode team,
                                                  std::int32_t gameLevel);

// What the menu does at its start with the room the records say the player was in.
enum class RejoinStep { Nothing, Rejoin, Penalty };
// "None" and no value mean no room; any other name (the empty one and "Offline" too) is rejoined
// when the lobby lists it, else the match counts as abandoned.
RejoinStep RejoinDecision(const std::optional<std::string>& playingRoomId, const RoomCache& cache);

// "SOZINHO" for one player a side, "DUPLA" otherwise.
const char* VersusText(std::int32_t teamSize);

}  // namespace quickmatch
