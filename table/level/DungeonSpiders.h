#pragma once
#include "table/level/SpiderShow.h"

namespace Varnel::Games {

// The spiders of the dungeon.
class DungeonSpiders : public SpiderShow {
  public:
    DungeonSpiders() : SpiderShow(2, 2, 10, 10) {}
};

}  // namespace Varnel::Games
