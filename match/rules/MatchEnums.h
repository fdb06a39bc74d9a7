#pragma once
#include <cstdint>

#include "platform/engine/Enum.h"

// The match's enumerations. Their widths and values travel in room properties, wire payloads and
// database records, so none of them may change.
namespace Varnel::Games {

// In strength order of the ordinary cards.
VN_ENUM(CardNumber, std::int32_t, NONE = -1, FOUR = 1, FIVE = 2, SIX = 3, SEVEN = 4, QUEEN = 5, JACK = 6,
        KING = 7, AS = 8, TWO = 9, THREE = 10)

// In manilha order, weakest first.
VN_ENUM(CardSuit, std::int32_t, NONE = -1, DIAMONDS = 0, SPADES = 1, HEARTS = 2, CUBS = 3)

VN_ENUM(TrucoMode, std::int16_t, NONE = 0, PAULISTA_SUJO = 1, PAULISTA_LIMPO = 2, MINEIRO = 3)

// The stake of a hand: one level up for every accepted call or raise.
VN_ENUM(TurnPoints, std::int16_t, NORMAL = 0, TRUCO = 1, DOUBLE = 2, TRIPLE = 3, MAX = 4)

// NONE: no side (a drawn round, nobody at match point, no call yet); TEAM_BOTH only when both
// sides are at match point.
VN_ENUM(GameTeam, std::int16_t, NONE = -1, TEAM_1 = 0, TEAM_2 = 1, TEAM_BOTH = 2)

VN_ENUM(GameMode, std::int16_t, NONE = 0, TUTORIAL = 1, TROFEU = 2, BLACKOUT = 3, CLUBGAME = 4, BOSS = 5)

// Players per team.
VN_ENUM(TeamMode, std::int16_t, X1 = 1, X2 = 2)

// Games a room announces; the match itself is always one game.
VN_ENUM(GameRounds, std::int16_t, One = 1, Three = 3, Five = 5)

// The room's "GameRunning" status.
VN_ENUM(PlayerLobbyStatus, std::int16_t, WAITING = 0, SEARCHING = 1, COUTNDOWN = 2, PLAYING = 3, FINISHED = 4)

// The table scenery.
VN_ENUM(GameLevel, std::int16_t, NONE = 0, SALLOON = 1, BAR = 2, HOME = 3, SCHOOL = 4, PARK = 5, CIRCUS = 6,
        FACADE = 7, BALCONY = 8, STADIUM = 9, OCTAGON = 10, SLUM = 11, GRASSFIELD = 12, FLOREST = 13,
        BEACH = 14, OCEAN = 15, DESERT = 16, DARKFLOREST = 17, DUNGEON = 18, LABORATORY = 19, MATRIX = 20,
        MOON = 21)

}  // namespace Varnel::Games
