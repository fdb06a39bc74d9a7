/*
 * Turns a move answer into JSON text and back for the room property.
 */
#include "match/engine/MoveAnswerRoomProp.h"

#include <nlohmann/json.hpp>

#include "match/engine/CustomSerialization.h"

namespace Varnel::Games {

std::string RoomPropJson<MoveAnswer>::Write(const MoveAnswer& answer) {
    return CustomSerialization::ToJson(answer).dump();
}

std::optional<MoveAnswer> RoomPropJson<MoveAnswer>::Read(const std::string& text) {
    // The false turns parse exceptions off: a syntax error yields a discarded document, which
    // becomes nullopt below.
    auto doc = CustomSerialization::Json::parse(text, nullptr, false);
    if (doc.is_discarded()) return std::nullopt;
    auto answer = CustomSerialization::FromJson<MoveAnswer>(doc);
    return answer ? std::optional<MoveAnswer>(*answer) : std::nullopt;
}

}  // namespace Varnel::Games
