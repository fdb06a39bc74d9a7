#pragma once
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Routine.h"

namespace platform::anim {
class Animator;
}

namespace Varnel::Games {

// Street traffic: a drawn vehicle at a drawn pace, every 15 to 30 s.
class BusController : public platform::engine::Component {
  public:
    static constexpr int kChoices = 2;

    platform::engine::Ref<platform::anim::Animator> animBus;

    // The state for a draw from 0 to kChoices - 1.
    static std::string StateFor(int draw);

    void Start() override;

  private:
    platform::engine::Routine StartAnim();
};

}  // namespace Varnel::Games
