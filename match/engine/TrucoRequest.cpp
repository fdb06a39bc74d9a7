/*
 * Downgrades a raise that the request forbids to ACCEPT, with an error logged, before the base
 * class receives the answer.
 */
#include "match/engine/TrucoRequest.h"

#include "platform/engine/Log.h"

namespace Varnel::Games {

void TrucoRequest::Respond(TrucoAnswerId answer) {
    if (answer == TrucoAnswerId::RAISE_VALUE && !Info().CanRaise) {
        platform::engine::Log::Error("tentou tar raise");
        answer = TrucoAnswerId::ACCEPT;
    }
    BaseTrucoRequest::Respond(answer);
}

}  // namespace Varnel::Games
