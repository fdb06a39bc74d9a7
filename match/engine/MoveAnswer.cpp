/*
 * Builds the answer that names a card, and writes answers as text for the log.
 */
#include "match/engine/MoveAnswer.h"

#include <stdexcept>

#include "match/rules/BoolText.h"
#include "platform/engine/Format.h"

namespace Varnel::Games {

MoveAnswer::MoveAnswer(MoveAnswerId id, std::int32_t cardIndex, bool cover) {
    // The check applies to any id, so TRUCO with index 3 throws too, before a field is set.
    if (!IsValidCardIndex(cardIndex))
        throw std::invalid_argument(platform::engine::Format("Cannot play invalid card! ({0})", cardIndex));
    Id = id;
    CardIndex = cardIndex;
    Cover = cover;
}

std::string MoveAnswer::ToString() const {
    return platform::engine::Format("{0}: {1}, {2}: {3}, {4}: {5}", "Id", platform::engine::EnumToString(Id),
                                    "CardIndex", CardIndex, "Cover", BoolText(Cover));
}

}  // namespace Varnel::Games
