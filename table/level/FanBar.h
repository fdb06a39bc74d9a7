#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace platform::anim {
class Animator;
}

namespace Varnel::Games {

// The bar's ceiling fan: a tap stops it, the next starts it again.
class FanBar : public platform::engine::Component {
  public:
    platform::engine::Ref<platform::anim::Animator> anim;
    int id = 1;

    void OnTapped();
};

}  // namespace Varnel::Games
