#pragma once
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"

class MenuChain;

namespace MenuRewards {
// Mounts the reward panel over the menu's content and adds the chain's step that reopens it on the
// boxes still pending when the menu starts.
void Build(platform::engine::World& world, platform::engine::GameObject& root,
           platform::engine::GameObject& content, MenuChain* chain);
}  // namespace MenuRewards
