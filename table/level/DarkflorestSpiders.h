#pragma once
#include "table/level/SpiderShow.h"

namespace Varnel::Games {

// The spiders of the dark forest.
class DarkflorestSpiders : public SpiderShow {
  public:
    DarkflorestSpiders() : SpiderShow(1, 5, 25, 30) {}
};

}  // namespace Varnel::Games
