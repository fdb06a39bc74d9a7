#pragma once
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"

class RankingUIController;

// The menu's "RANKING" button at the home's bottom row and the ranking screen it opens.
RankingUIController* BuildMenuRankings(platform::engine::World& world, platform::engine::GameObject& content);
