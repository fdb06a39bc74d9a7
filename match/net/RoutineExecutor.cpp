/*
 * Finds the current world's routine host or creates it on first use, and returns null when no
 * world is current, so callers must check.
 */
#include "match/net/RoutineExecutor.h"

#include "platform/engine/World.h"

namespace Varnel::BaseNetworking {

RoutineExecutor* RoutineExecutor::Instance() {
    auto* world = platform::engine::World::Current();
    if (!world) return nullptr;
    if (auto* found = world->FindObjectOfType<RoutineExecutor>(true)) return found;
    auto* host = world->CreateGameObject("RoutineExecutor");
    world->DontDestroyOnLoad(host);
    return host->AddComponent<RoutineExecutor>();
}

}  // namespace Varnel::BaseNetworking
