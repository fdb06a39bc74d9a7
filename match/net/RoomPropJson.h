#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "match/rules/CardData.h"
#include "match/rules/MatchEnums.h"

namespace Varnel::Games {

// JSON forms of the synced match properties: a list of cards ([{"NumberId":..,"SuitId":..}]), a list
// of integers and the score keyed by team name ({"TEAM_1":3,"TEAM_2":0}); the move answer's form is
// in match/engine/MoveAnswerRoomProp.h. Reading text from the room never throws: unreadable text is
// nothing.
template <class T>
struct RoomPropJson;

template <>
struct RoomPropJson<std::vector<CardData>> {
    static std::string Write(const std::vector<CardData>& cards);
    static std::optional<std::vector<CardData>> Read(const std::string& text);
};

template <>
struct RoomPropJson<std::vector<std::int32_t>> {
    static std::string Write(const std::vector<std::int32_t>& values);
    static std::optional<std::vector<std::int32_t>> Read(const std::string& text);
};

template <>
struct RoomPropJson<std::map<GameTeam, std::int32_t>> {
    static std::string Write(const std::map<GameTeam, std::int32_t>& points);
    static std::optional<std::map<GameTeam, std::int32_t>> Read(const std::string& text);
};

}  // namespace Varnel::Games
