#pragma once
#include <cstdint>

#include "platform/engine/Enum.h"

namespace Varnel::Games {

// A figure's place at the table; the left places are drawn turned round.
VN_ENUM(PlayerPosition, std::int32_t, BOTTOM_SIDE_RIGHT = 0, TOP_SIDE_RIGHT = 1, TOP_SIDE_LEFT = 2,
        BOTTOM_SIDE_LEFT = 3)

// Which view of the character a figure draws; also the prefix of its resource names.
VN_ENUM(PlayerDiretory, std::int32_t, Back = 0, Front = 1)

}  // namespace Varnel::Games
