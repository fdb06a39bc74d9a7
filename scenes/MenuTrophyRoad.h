#pragma once
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"

class MenuChain;

// The menu's trophy road: the header, the road it opens, the road's info panel and the trophy
// charge button on the menu's content; the header's trophy intake joins the menu's chain.
void BuildMenuTrophyRoad(platform::engine::World& world, platform::engine::GameObject& content,
                         MenuChain& chain);
