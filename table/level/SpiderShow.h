#pragma once
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Routine.h"

namespace platform::anim {
class Animator;
}

namespace Varnel::Games {

// Now and then one drawn creature shows for one pass of its animation, then hides.
class SpiderShow : public platform::engine::Component {
  public:
    std::vector<platform::engine::Ref<platform::anim::Animator>> spiders;

    void SetSpiderSize();
    void Start() override;

  protected:
    SpiderShow(float firstFrom, float firstTo, float everyFrom, float everyTo)
        : firstFrom_(firstFrom), firstTo_(firstTo), everyFrom_(everyFrom), everyTo_(everyTo) {}

  private:
    platform::engine::Routine SetSpiderSizeRoutine();
    float firstFrom_, firstTo_, everyFrom_, everyTo_;
};

}  // namespace Varnel::Games
