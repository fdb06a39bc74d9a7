#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace platform::anim {
class Animator;
}

namespace Varnel::Games {

// The octagon's crowd plays the state named like `animName`, at a drawn pace.
class OctagonoCrowdController : public platform::engine::Component {
  public:
    platform::engine::Ref<platform::anim::Animator> animCrowd;
    platform::engine::Ref<platform::engine::GameObject> animName;

    void Start() override;
};

}  // namespace Varnel::Games
