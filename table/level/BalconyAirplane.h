#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace platform::anim {
class Animator;
}

namespace Varnel::Games {

// An airplane over the balcony: plays "Ariplane" now and then.
class BalconyAirplane : public platform::engine::Component {
  public:
    platform::engine::Ref<platform::anim::Animator> animator;

    void SetAnimation();
    void Start() override;
};

}  // namespace Varnel::Games
