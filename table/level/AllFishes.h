#pragma once
#include "platform/engine/Ref.h"
#include "table/level/ShowAnimateHide.h"

namespace Varnel::Games {

// Schools of fish crossing the sea; each school shows a drawn number of its fish.
class AllFishes : public ShowAnimateHide {
  public:
    AllFishes() : ShowAnimateHide("Undersea_Fishe", 1, 10, 10, 25) {}

    platform::engine::Ref<platform::engine::GameObject> countFishes2, countFishes3, countFishes4;

    // The school shown for group 1, 2 or 3 keeps fish 0 to r, r from 2 to its size minus 1.
    void ShowSchool(platform::engine::GameObject& school);

  protected:
    void Started(int group) override;
};

}  // namespace Varnel::Games
