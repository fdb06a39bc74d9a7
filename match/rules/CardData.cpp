/*
 * Joins the names of the number and the suit with a colon, number first.
 */
#include "match/rules/CardData.h"

#include "platform/engine/Format.h"

namespace Varnel::Games {

std::string CardData::ToString() const {
    using platform::engine::EnumToString;
    return platform::engine::Format("{0}:{1}", EnumToString(NumberId), EnumToString(SuitId));
}

}  // namespace Varnel::Games
