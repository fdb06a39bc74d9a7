#pragma once
#include "table/level/ShowAnimateHide.h"

namespace Varnel::Games {

// The comets on the moon's sky, one group at a time.
class CometsController : public ShowAnimateHide {
  public:
    CometsController() : ShowAnimateHide("Moon_Comet", 1, 10, 10, 20) {}
};

}  // namespace Varnel::Games
