/*
 * Prefers an injected clock even while a world is running; the request keeps the returned clock's
 * address, so that clock must outlive it.
 */
#include "match/engine/AsyncNetRequest.h"

#include <stdexcept>

#include "platform/engine/World.h"

namespace Varnel::Games {

const platform::engine::Clock& ResolveRequestClock(const platform::engine::Clock* clock) {
    if (clock) return *clock;
    if (auto* world = platform::engine::World::Current()) return world->clock();
    throw std::logic_error("a seat request needs a game clock: none given and no world is running");
}

}  // namespace Varnel::Games
