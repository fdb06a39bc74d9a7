#pragma once
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "progression/trophyroad/TrophyRoadScreens.h"

class MenuChain;

// The menu's trophy road: the header, the road it opens, the road's info panel and the trophy
// charge button on the menu's content; the header's trophy intake joins the menu's chain.
TrophyRoadScreens BuildMenuTrophyRoad(platform::engine::World& world, platform::engine::GameObject& content,
                                      MenuChain& chain);
// Puts the road and its info panel over what the menu built after them (its buttons), since both
// cover the whole screen.
void RaiseTrophyRoadPanels(const TrophyRoadScreens& screens);
