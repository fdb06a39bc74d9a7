/*
 * Defines how a match room is described in its property table: it builds the options of a new
 * room, reads them back with checks on type and enum range, rewrites the seat table and status,
 * and filters the cached lobby list. Writers and readers are tied by key and by exact value type,
 * so a type changed on one side alone makes the value read as missing. Some readers fall back
 * silently, while those for the truco mode, automatic flag, status and seat table also log the
 * problem.
 */
#include "match/net/TrucoRoom.h"

#include <random>

#include "platform/engine/Log.h"

namespace Varnel::Games {
namespace {
using platform::rooms::Value;

template <class T>
std::optional<T> Read(const TrucoRoom::Props& p, const char* key) {
    auto it = p.find(key);
    if (it == p.end()) return std::nullopt;
    // The type must match exactly: a 3 stored as int32 is missing to a reader asking for int16.
    auto* v = it->second.get<T>();
    return v ? std::optional<T>(*v) : std::nullopt;
}

template <class E>
E ReadEnum(const TrucoRoom::Props& p, const char* key, E fallback) {
    // Reads at the enum's underlying type, then checks that the number belongs to an enumerator; a
    // game level of 99, for instance, fails that second step and gives the fallback.
    auto raw = Read<std::underlying_type_t<E>>(p, key);
    if (!raw) return fallback;
    auto value = platform::engine::EnumFromInt<E>(*raw);
    return value ? *value : fallback;
}

// The schema's values without a fallback: every room this program makes has them, so a missing
// one means a foreign or damaged room; it reads as the given value, with an error logged.
template <class E>
E ReadRequiredEnum(const TrucoRoom::Props& p, const char* key, E value) {
    auto raw = Read<std::underlying_type_t<E>>(p, key);
    auto parsed = raw ? platform::engine::EnumFromInt<E>(*raw) : std::nullopt;
    if (!parsed) {
        platform::engine::Log::Error("room property \"{}\" is missing or unreadable", key);
        return value;
    }
    return *parsed;
}
}  // namespace

platform::rooms::RoomOptions TrucoRoom::CreateOptions(TrucoMode trucoMode, GameMode gameMode, TeamMode teamSize,
                                                      GameLevel level, bool bestOfThree, std::int32_t betValue,
                                                      std::int32_t betType, bool automaticRoom,
                                                      const std::string& password) {
    platform::rooms::RoomOptions o;
    auto players = static_cast<std::int16_t>(teamSize);
    // teamSize counts one side and the room seats two: a team size of 2 gives maxPlayers 4.
    o.maxPlayers = static_cast<std::uint8_t>(players * 2);
    // Enums are cast to int16 because that is the type their readers ask for. The seat table
    // starts as "{}", which decodes to an empty table without logging.
    o.customRoomProperties = {
        {TRUCO_MODE, Value(static_cast<std::int16_t>(trucoMode))},
        {GAME_MODE, Value(static_cast<std::int16_t>(gameMode))},
        {TEAM_SIZE, Value(players)},
        {GAME_LEVEL, Value(static_cast<std::int16_t>(level))},
        {BEST_OF_THREE, Value(bestOfThree)},
        {GAME_RUNNING, Value(static_cast<std::int16_t>(PlayerLobbyStatus::WAITING))},
        {BET_VALUE, Value(betValue)},
        {BET_TYPE, Value(betType)},
        {AUTOMATIC_ROOM, Value(automaticRoom)},
        {PLAYERS, Value(std::string("{}"))},
        {ID, Value(NewGuid())},
    };
    o.lobbyKeys = {TRUCO_MODE, GAME_MODE, TEAM_SIZE,   GAME_LEVEL, BEST_OF_THREE, BET_VALUE,
                   BET_TYPE,   PASSWORD,  GAME_RUNNING, PLAYERS,   ID};
    o.deleteNullProperties = true;
    o.publishUserId = true;
    o.suppressRoomEvents = false;
    o.emptyRoomTtlMs = 0;
    o.playerTtlMs = 0;
    o.isOpen = true;
    o.isVisible = true;
    o.password = password;
    return o;
}

TrucoMode TrucoRoom::GetTrucoMode(const Props& p) { return ReadRequiredEnum(p, TRUCO_MODE, TrucoMode::NONE); }
GameMode TrucoRoom::GetGameMode(const Props& p) { return ReadEnum(p, GAME_MODE, GameMode::TUTORIAL); }
bool TrucoRoom::GetAutomaticRoom(const Props& p) {
    // A bool has no enumerators to check, so this repeats the log-and-default steps of
    // ReadRequiredEnum by hand.
    auto v = Read<bool>(p, AUTOMATIC_ROOM);
    if (!v) platform::engine::Log::Error("room property \"{}\" is missing or unreadable", AUTOMATIC_ROOM);
    return v.value_or(false);
}
GameLevel TrucoRoom::GetGameLevel(const Props& p) { return ReadEnum(p, GAME_LEVEL, GameLevel::SALLOON); }
bool TrucoRoom::IsBestOfThree(const Props& p) { return Read<bool>(p, BEST_OF_THREE).value_or(false); }
std::int16_t TrucoRoom::GetTeamSize(const Props& p) { return Read<std::int16_t>(p, TEAM_SIZE).value_or(1); }
std::int32_t TrucoRoom::GetBetValue(const Props& p) { return Read<std::int32_t>(p, BET_VALUE).value_or(0); }
std::int32_t TrucoRoom::GetBetType(const Props& p) { return Read<std::int32_t>(p, BET_TYPE).value_or(0); }
PlayerLobbyStatus TrucoRoom::GetGameStatus(const Props& p) {
    return ReadRequiredEnum(p, GAME_RUNNING, PlayerLobbyStatus::WAITING);
}
std::optional<std::string> TrucoRoom::GetID(const Props& p) { return Read<std::string>(p, ID); }

SeatTable TrucoRoom::GetPlayers(const Props& p) {
    auto text = Read<std::string>(p, PLAYERS);
    if (!text) {
        platform::engine::Log::Error("room property \"{}\" is missing or unreadable", PLAYERS);
        return {};
    }
    auto table = SeatTableJson::FromJson(*text);
    // The result does not tell an unreadable table from an empty one; only the log does, as an
    // error for a missing value and a warning for bad JSON.
    if (!table) {
        platform::engine::Log::Warning("{}", table.error());
        return {};
    }
    return *table;
}

bool TrucoRoom::CheckPassword(const platform::rooms::RoomInfo& info, const std::string& text) {
    return !info.isPrivate || !text.empty();
}

void TrucoRoom::SetPlayers(platform::rooms::Room& room, const SeatTable& table) {
    // The whole table is replaced as one string, so a caller changing one seat must include the
    // others as well.
    room.SetCustomProperties({{PLAYERS, Value(SeatTableJson::ToJson(table))}});
}

void TrucoRoom::SetGameStatus(platform::rooms::Room& room, PlayerLobbyStatus status) {
    room.SetCustomProperties({{GAME_RUNNING, Value(static_cast<std::int16_t>(status))}});
}

void TrucoRoom::CompleteGame(platform::rooms::Room& room) {
    room.setVisible(false);
    room.setOpen(false);
    SetGameStatus(room, PlayerLobbyStatus::FINISHED);
}

std::vector<platform::rooms::RoomInfo> TrucoRoom::Filter(const std::map<std::string, platform::rooms::RoomInfo>* cache,
                                                         const std::vector<Predicate>& predicates) {
    std::vector<platform::rooms::RoomInfo> out;
    if (!cache) return out;
    for (auto& [name, info] : *cache) {
        if (!info.isVisible || !info.isOpen) continue;
        bool all = true;
        // Once one predicate fails, the short circuit skips calls to the rest for this room.
        for (auto& pred : predicates) all = all && pred(info);
        if (all) out.push_back(info);
    }
    return out;
}

std::string TrucoRoom::NewGuid() {
    // One generator per thread needs no lock and is seeded once, on the thread's first call.
    static thread_local std::mt19937_64 gen{std::random_device{}()};
    std::uniform_int_distribution<int> digit(0, 15);
    const char* hex = "0123456789abcdef";
    std::string out;
    // Dashes at 8, 13, 18 and 23 cut the 36 characters into groups of 8, 4, 4, 4 and 12.
    for (int i = 0; i < 36; ++i) {
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            out += '-';
        } else if (i == 14) {
            out += '4';  // version 4: random
        } else if (i == 19) {
            // Gives 8, 9, a or b: a digit of 6 leaves 2, and hex[10] is a.
            out += hex[8 + digit(gen) % 4];  // the RFC 4122 variant
        } else {
            out += hex[digit(gen)];
        }
    }
    return out;
}

}  // namespace Varnel::Games
