#pragma once
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"

class MenuChain;

namespace MenuRewards {
// The developer panel's entry that grants a box and opens the panel on it.
inline constexpr const char* kDevGrantBox = "Ganhar caixa";
inline constexpr const char* kDevBoxTitle = "CAIXA";

// Mounts the reward panel over the menu's content and adds the chain's step that reopens it on the
// boxes still pending when the menu starts.
void Build(platform::engine::World& world, platform::engine::GameObject& root,
           platform::engine::GameObject& content, MenuChain* chain);
}  // namespace MenuRewards
