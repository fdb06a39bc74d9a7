#pragma once
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "progression/season/SeasonScreens.h"

class MenuChain;

// The menu's season button on the menu's content; its token intake joins the menu's chain.
SeasonScreens BuildMenuSeason(platform::engine::World& world, platform::engine::GameObject& content,
                              MenuChain& chain);
