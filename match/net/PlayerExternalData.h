#pragma once
#include <cstdint>
#include <map>
#include <string>

#include "match/rules/DecodeResult.h"
#include "match/rules/MatchEnums.h"
#include "platform/rooms/Player.h"

namespace Varnel::Games {

// One seat of the room's seat table "ExternalData", kept by the room's master.
struct PlayerExternalData {
    std::string FacebookID;
    std::int16_t AvatarImage = 0;
    std::string Name;
    GameTeam Team = GameTeam::NONE;
    std::int32_t SlotIndex = 0;
    PlayerLobbyStatus Status = PlayerLobbyStatus::WAITING;
    std::int32_t PlayerId = -1;
    std::int32_t TruqueiroEquiped = -1;
    std::int32_t RadivurirIkin = -1;
    std::int32_t TruqueiroLevel = -1;
    std::int32_t PremiumTier = -1;
    std::int32_t NickColorID = -1;
    bool IsMaster = false;
    bool FakeUser = false;
    std::int32_t SelectedBot = 0;

    bool operator==(const PlayerExternalData&) const = default;

    // The current room's player with actor number PlayerId; none for -1 or a player not in the room.
    platform::rooms::Player* GetPlayer() const;
};

// The seat table: actor number (or a fake user's key) to its seat.
using SeatTable = std::map<std::int32_t, PlayerExternalData>;

class SeatTableJson {
public:
    static std::string ToJson(const SeatTable& table);
    // The whole table or an error; a seat with a member of the wrong type or an enum out of range,
    // or a key that is not a decimal number, makes the text unreadable.
    static DecodeResult<SeatTable> FromJson(const std::string& text);
};

}  // namespace Varnel::Games
