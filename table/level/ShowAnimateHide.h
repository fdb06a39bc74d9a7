#pragma once
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Routine.h"

namespace platform::anim {
class Animator;
}

namespace Varnel::Games {

// Now and then shows one group of a list (never the last), plays its moving state (the prefix, the
// group's number from 1 and "_MOVING") and hides it when the state has played.
class ShowAnimateHide : public platform::engine::Component {
  public:
    platform::engine::Ref<platform::anim::Animator> animator;
    std::vector<platform::engine::Ref<platform::engine::GameObject>> objects;

    // The group drawn by the last call, from 1; 0 before.
    int LastDrawn() const { return lastDrawn_; }
    void Start() override;
    void Animate();

  protected:
    ShowAnimateHide(std::string prefix, float firstFrom, float firstTo, float everyFrom, float everyTo)
        : prefix_(std::move(prefix)),
          firstFrom_(firstFrom),
          firstTo_(firstTo),
          everyFrom_(everyFrom),
          everyTo_(everyTo) {}
    // Runs once the group's state has started.
    virtual void Started(int /*group*/) {}

  private:
    platform::engine::Routine Run(int group);

    std::string prefix_;
    float firstFrom_, firstTo_, everyFrom_, everyTo_;
    int lastDrawn_ = 0;
};

}  // namespace Varnel::Games
