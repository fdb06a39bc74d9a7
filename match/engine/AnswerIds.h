#pragma once
#include <cstdint>

#include "platform/engine/Enum.h"

namespace Varnel::Games {

// What a seat does with its move.
VN_ENUM(MoveAnswerId, std::int32_t, PLAY = 0, TRUCO = 1, GIVE_UP = 2)

// Ordered by strength: a side's answer is the highest of its players' answers.
VN_ENUM(TrucoAnswerId, std::int32_t, DECLINE = 0, ACCEPT = 1, RAISE_VALUE = 2)

}  // namespace Varnel::Games
