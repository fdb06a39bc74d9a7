#pragma once
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"

class PlayersView;

// The menu's character roster ("RADIVURIRI") and its detail screen, with the roster's button on
// the home.
PlayersView* BuildMenuCharacters(platform::engine::World& world, platform::engine::GameObject& content);
