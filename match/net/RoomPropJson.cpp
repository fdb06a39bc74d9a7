/*
 * Turns card lists, integer lists and team scores into JSON text for the room and back. Each Read
 * parses without exceptions, checks the outer shape, then converts item by item; a single bad item
 * rejects the whole text, so a caller gets a full value or nothing. An empty list or map is a
 * valid value, distinct from nothing.
 */
#include "match/net/RoomPropJson.h"

#include <nlohmann/json.hpp>

#include "match/rules/CardDataJson.h"

namespace Varnel::Games {
namespace {
using Json = nlohmann::ordered_json;

std::optional<Json> Parse(const std::string& text) {
    auto doc = Json::parse(text, nullptr, false);
    // Text such as "[1," ends up here as a discarded value, since the false above suppresses the
    // exception.
    if (doc.is_discarded()) return std::nullopt;
    return doc;
}
}  // namespace

std::string RoomPropJson<std::vector<CardData>>::Write(const std::vector<CardData>& cards) {
    Json out = Json::array();
    for (auto& card : cards) out.push_back(CardDataJson::ToJson(card));
    return out.dump();
}

std::optional<std::vector<CardData>> RoomPropJson<std::vector<CardData>>::Read(const std::string& text) {
    auto doc = Parse(text);
    if (!doc || !doc->is_array()) return std::nullopt;
    std::vector<CardData> cards;
    for (auto& item : *doc) {
        auto card = CardDataJson::FromJson(item);
        if (!card) return std::nullopt;
        cards.push_back(*card);
    }
    return cards;
}

std::string RoomPropJson<std::vector<std::int32_t>>::Write(const std::vector<std::int32_t>& values) {
    return Json(values).dump();
}

std::optional<std::vector<std::int32_t>> RoomPropJson<std::vector<std::int32_t>>::Read(const std::string& text) {
    auto doc = Parse(text);
    if (!doc || !doc->is_array()) return std::nullopt;
    std::vector<std::int32_t> out;
    for (auto& item : *doc) {
        // A fractional form such as 3.0 is refused even though its value is whole.
        if (!item.is_number_integer()) return std::nullopt;
        auto v = item.get<std::int64_t>();
        // The 64-bit read comes first so that 2147483648 is seen as too large; a direct 32-bit
        // read would convert it silently.
        if (v < INT32_MIN || v > INT32_MAX) return std::nullopt;
        out.push_back(static_cast<std::int32_t>(v));
    }
    return out;
}

std::string RoomPropJson<std::map<GameTeam, std::int32_t>>::Write(const std::map<GameTeam, std::int32_t>& points) {
    Json out = Json::object();
    // The key is the team's name, not its number, and Read maps it back through EnumFromName.
    for (auto& [team, value] : points) out[platform::engine::EnumToString(team)] = value;
    return out.dump();
}

std::optional<std::map<GameTeam, std::int32_t>> RoomPropJson<std::map<GameTeam, std::int32_t>>::Read(
    const std::string& text) {
    auto doc = Parse(text);
    if (!doc || !doc->is_object()) return std::nullopt;
    std::map<GameTeam, std::int32_t> out;
    for (auto& [name, value] : doc->items()) {
        auto team = platform::engine::EnumFromName<GameTeam>(name);
        if (!team || !value.is_number_integer()) return std::nullopt;
        auto v = value.get<std::int64_t>();
        if (v < INT32_MIN || v > INT32_MAX) return std::nullopt;
        out[*team] = static_cast<std::int32_t>(v);
    }
    return out;
}

}  // namespace Varnel::Games
