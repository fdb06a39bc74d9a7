/*
 * Writes a move request's points and permissions as one line of text, leaving out timer, mode and
 * turned card.
 */
#include "match/engine/MoveInfo.h"

#include "match/rules/BoolText.h"
#include "platform/engine/Format.h"

namespace Varnel::Games {

std::string MoveInfo::ToString() const {
    return platform::engine::Format("{0}: {1}, {2}: {3}, {4}: {5}", "Points",
                                    platform::engine::EnumToString(Points), "CanCover", BoolText(CanCover),
                                    "CanTruco", BoolText(CanTruco));
}

}  // namespace Varnel::Games
