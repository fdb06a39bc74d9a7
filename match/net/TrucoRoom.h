#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "match/net/PlayerExternalData.h"
#include "match/rules/MatchEnums.h"
#include "platform/rooms/Room.h"
#include "platform/rooms/RoomOptions.h"

namespace Varnel::Games {

// The match room's property schema: keys, the options of a new room, typed readers with fallbacks,
// the seat table, the status, the password test and the lobby filter. Readers take the current room
// or a lobby entry. A value of another type than the schema's reads as missing.
class TrucoRoom {
public:
    TrucoRoom() = delete;

    static constexpr const char* TRUCO_MODE = "TrucoMode";
    static constexpr const char* GAME_MODE = "GameMode";
    static constexpr const char* TEAM_SIZE = "TeamSize";
    static constexpr const char* GAME_LEVEL = "GameLevel";
    static constexpr const char* BEST_OF_THREE = "IsBestOfThree";
    static constexpr const char* GAME_RUNNING = "GameRunning";
    static constexpr const char* PASSWORD = "Password";
    static constexpr const char* BET_VALUE = "BetValue";
    static constexpr const char* BET_TYPE = "BetType";
    static constexpr const char* AUTOMATIC_ROOM = "AutomaticRoom";
    static constexpr const char* PLAYERS = "ExternalData";
    static constexpr const char* ID = "RoomId";

    // The password is not a room property: it goes to the server with the options, which checks it
    // on join and tells the lobby only that the room is private.
    static platform::rooms::RoomOptions CreateOptions(TrucoMode trucoMode, GameMode gameMode, TeamMode teamSize,
                                                      GameLevel level, bool bestOfThree, std::int32_t betValue,
                                                      std::int32_t betType, bool automaticRoom,
                                                      const std::string& password);

    using Props = platform::rooms::Table;
    static TrucoMode GetTrucoMode(const Props& p);
    static GameMode GetGameMode(const Props& p);
    static bool GetAutomaticRoom(const Props& p);
    static GameLevel GetGameLevel(const Props& p);
    static bool IsBestOfThree(const Props& p);
    static std::int16_t GetTeamSize(const Props& p);
    static std::int32_t GetBetValue(const Props& p);
    static std::int32_t GetBetType(const Props& p);
    static PlayerLobbyStatus GetGameStatus(const Props& p);
    static std::optional<std::string> GetID(const Props& p);
    // The seat table; an absent or unreadable "ExternalData" gives an empty table (logged).
    static SeatTable GetPlayers(const Props& p);

    static bool IsPrivate(const platform::rooms::Room& room) { return room.isPrivate(); }
    static bool IsPrivate(const platform::rooms::RoomInfo& info) { return info.isPrivate; }
    // The early, client-side half of the password rule: an open room takes any text; a private one
    // needs a password, which the server then checks.
    static bool CheckPassword(const platform::rooms::RoomInfo& info, const std::string& text);

    static void SetPlayers(platform::rooms::Room& room, const SeatTable& table);
    static void SetGameStatus(platform::rooms::Room& room, PlayerLobbyStatus status);
    // Hides the room from the lobby and closes it before its status becomes FINISHED.
    static void CompleteGame(platform::rooms::Room& room);

    using Predicate = std::function<bool(const platform::rooms::RoomInfo&)>;
    // Visible and open rooms of the cache for which every predicate holds.
    static std::vector<platform::rooms::RoomInfo> Filter(const std::map<std::string, platform::rooms::RoomInfo>* cache,
                                                         const std::vector<Predicate>& predicates = {});

    // A new random GUID in its 36-character form.
    static std::string NewGuid();
};

}  // namespace Varnel::Games
