#pragma once
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"

class CastleEventView;

// The menu's castle event: the castle's open button with its castle and clouds, and its overlay,
// built under the menu shell's content.
CastleEventView& BuildMenuCastle(platform::engine::World& world, platform::engine::GameObject& content);
