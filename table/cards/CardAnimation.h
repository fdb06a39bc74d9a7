#pragma once
#include <cstdint>

#include "platform/engine/Enum.h"

namespace Varnel::Games {

// The kinds of card clip. Each kind has one clip per table position (0 the local player's place, 2
// opposite, 1 and 3 the sides); the hand kinds are chosen by the dealer's position, the best-throw
// kinds by the playing card's position.
VN_ENUM(CardAnimation, std::int32_t, HAND_P1 = 0, HAND_P2 = 1, HAND_P3 = 2, HAND_P4 = 3, SCREEN = 4, PLAY = 5,
        THROW = 6, THROWBEST_P1 = 7, THROWBEST_P2 = 8, THROWBEST_P3 = 9, THROWBEST_P4 = 10)

inline constexpr int kCardAnimationCount = 11;
inline constexpr int kTablePositions = 4;

}  // namespace Varnel::Games
