#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace platform::anim {
class Animator;
}

namespace Varnel::Games {

// The school's bell: plays "School_Signal_MOVING" now and then.
class SchoolSignalController : public platform::engine::Component {
  public:
    platform::engine::Ref<platform::anim::Animator> animator;

    void SetAnimation();
    void Start() override;
};

}  // namespace Varnel::Games
