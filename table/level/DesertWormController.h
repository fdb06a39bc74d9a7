#pragma once
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace platform::anim {
class Animator;
}

namespace Varnel::Games {

// Worms rising from the desert sand, one at a time; the worm animation's end puts it away.
class DesertWormController : public platform::engine::Component {
  public:
    std::vector<platform::engine::Ref<platform::engine::GameObject>> earthWorms;
    platform::engine::Ref<platform::anim::Animator> anim;
    int auxIndex = 0;

    void SetAnimation();
    void DisableEarth();
    void Start() override;
};

}  // namespace Varnel::Games
