#pragma once
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"

class MenuChain;

// The menu's fortune wheels: the daily wheel, the trophy-bonus wheel and the menu's wheel button,
// built under the menu shell's content. The bonus wheel goes first in `chain`, whatever was added
// before it, since it adds to the points the trophy intake then takes in.
void BuildMenuWheels(platform::engine::World& world, platform::engine::GameObject& content, MenuChain& chain);
