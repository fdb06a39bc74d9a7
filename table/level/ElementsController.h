#pragma once
#include "table/level/ShowAnimateHide.h"

namespace Varnel::Games {

// The floating elements of the moon, one group at a time.
class ElementsController : public ShowAnimateHide {
  public:
    ElementsController() : ShowAnimateHide("Moon_Element", 1, 10, 10, 20) {}
};

}  // namespace Varnel::Games
