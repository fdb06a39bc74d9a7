#pragma once
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"

class ShoppingView;

// The menu's shop ("LOJA") with its buy panel, its button on the home and the item popup every
// screen of the menu opens.
ShoppingView* BuildMenuShop(platform::engine::World& world, platform::engine::GameObject& content);
