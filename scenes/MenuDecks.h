#pragma once
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"

class DecksView;

// The menu's decks screen ("BARALHOS") with its button on the home.
DecksView* BuildMenuDecks(platform::engine::World& world, platform::engine::GameObject& content);
