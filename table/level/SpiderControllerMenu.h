#pragma once
#include "table/level/SpiderShow.h"

namespace Varnel::Games {

// The menu backdrop's spiders.
class SpiderControllerMenu : public SpiderShow {
  public:
    SpiderControllerMenu() : SpiderShow(1, 5, 10, 15) {}
};

}  // namespace Varnel::Games
