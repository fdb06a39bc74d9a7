/*
 * Makes the quick match's choices from the cached room list and plain values, without calling the
 * room service: which room to join, what a new one is called and holds, and whether a room left
 * running is rejoined. Nothing is kept between calls; only the random stream passed in moves on.
 */
#include "menus/QuickMatchRules.h"

#include "match/net/TrucoRoom.h"
#include "platform/engine/Format.h"

using namespace Varnel::Games;

namespace quickmatch {

// The map is ordered by name, so the first match is the lowest name as text: "sala_10" is tried
// before "sala_9".
std::optional<std::string> AvailableRoom(const RoomCache& cache, TrucoMode truco, TeamMode team) {
    for (const auto& [name, info] : cache) {
        if (info.removedFromList || info.isPrivate || !info.isOpen || !info.isVisible) continue;
        const auto& props = info.customProperties;
        const auto status = TrucoRoom::GetGameStatus(props);
        if (status != PlayerLobbyStatus::WAITING && status != PlayerLobbyStatus::SEARCHING) continue;
        if (TrucoRoom::GetTrucoMode(props) != truco) continue;
        if (TrucoRoom::GetTeamSize(props) != static_cast<std::int16_t>(team)) continue;
        return name;
    }
    return std::nullopt;
}

std::optional<std::string> UniqueRoomName(const RoomCache& cache, platform::engine::Random& random) {
    for (int draw = 0; draw < kMaxNameDraws; ++draw) {
        // The upper bound is exclusive, giving 0 to 9999. A taken name just costs one draw.
        auto name = platform::engine::Format("sala_{0}", random.Range(0, 10000));
        if (!cache.count(name)) return name;
    }
    return std::nullopt;
}

platform::rooms::RoomOptions AutomaticRoomOptions(TrucoMode truco, GameMode mode, TeamMode team,
                                                  std::int32_t gameLevel) {
    if (static_cast<int>(team) == 0) team = TeamMode::X2;
    return TrucoRoom::CreateOptions(truco, mode, team, static_cast<GameLevel>(gameLevel), false, 0, 0, true,
                                    "");
}

RejoinStep RejoinDecision(const std::optional<std::string>& playingRoomId, const RoomCache& cache) {
    if (!playingRoomId || *playingRoomId == "None") return RejoinStep::Nothing;
    return cache.count(*playingRoomId) ? RejoinStep::Rejoin : RejoinStep::Penalty;
}

const char* VersusText(std::int32_t teamSize) {
    return teamSize == 1 ? "SOZINHO" : "DUPLA";
}

}  // namespace quickmatch
