#pragma once
#include <vector>

#include "platform/engine/Math.h"

namespace platform::engine {
class GameObject;
class World;
}  // namespace platform::engine
class MenuChain;

// The menu's profile header and the first-run name prompt: while the player may still name
// himself the prompt opens at the menu's first frame, the back button blocked until it closes, and
// the popup chain stands down for that visit.
void BuildMenuNickName(platform::engine::World& world, platform::engine::GameObject& content,
                       MenuChain& chain);

// The gradient stops of a nick colour from the catalogue (the premium ones when asked).
std::vector<platform::engine::Color> MenuNickGradient(int nickColorId, bool premium);
