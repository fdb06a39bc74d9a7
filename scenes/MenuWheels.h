#pragma once
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"

class MenuChain;

// The menu's fortune wheels: the daily wheel, the trophy-bonus wheel and the menu's wheel button,
// built under the menu shell's content. The bonus wheel is added to `chain` as a step: call this
// before any other step is added, since it must be the chain's first (it adds to the points the
// trophy intake then takes in).
void BuildMenuWheels(platform::engine::World& world, platform::engine::GameObject& content, MenuChain& chain);
