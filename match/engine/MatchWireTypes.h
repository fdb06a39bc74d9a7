#pragma once

namespace Varnel::Games {

// Registers the match's custom wire types (222 card, 223 MoveInfo, 224 TrucoInfo, 225 MoveAnswer,
// 226 MatchPointInfo) with the room service's value codec. Safe to call any number of times.
void RegisterMatchWireTypes();

}  // namespace Varnel::Games
