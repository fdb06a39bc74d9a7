#pragma once
#include "platform/engine/World.h"

namespace truco {
// A small scene that shows the engine running until the game's own scenes take its place.
void RegisterDemoScene(platform::engine::World& world);
}  // namespace truco
