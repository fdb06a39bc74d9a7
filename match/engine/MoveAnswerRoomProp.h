#pragma once
#include <optional>
#include <string>

#include "match/engine/MoveAnswer.h"
#include "match/net/RoomPropJson.h"

namespace Varnel::Games {

// The synced "LastMoveAnswer": the answer's wire JSON.
template <>
struct RoomPropJson<MoveAnswer> {
    static std::string Write(const MoveAnswer& answer);
    static std::optional<MoveAnswer> Read(const std::string& text);
};

}  // namespace Varnel::Games
