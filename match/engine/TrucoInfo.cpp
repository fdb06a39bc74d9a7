/*
 * Turns a truco request into one line of text, naming only the stake and the raise permission.
 */
#include "match/engine/TrucoInfo.h"

#include "match/rules/BoolText.h"
#include "platform/engine/Format.h"

namespace Varnel::Games {

std::string TrucoInfo::ToString() const {
    return platform::engine::Format("{0}: {1}, {2}: {3}", "Points", platform::engine::EnumToString(Points),
                                    "CanRaise", BoolText(CanRaise));
}

}  // namespace Varnel::Games
