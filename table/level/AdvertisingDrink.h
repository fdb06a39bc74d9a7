#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace platform::anim {
class Animator;
}

namespace Varnel::Games {

// A drinks board playing the clip of its number.
class AdvertisingDrink : public platform::engine::Component {
  public:
    platform::engine::Ref<platform::anim::Animator> anim;
    int id = 0;

    void PlayAnim();
    void OnEnable() override { PlayAnim(); }
};

}  // namespace Varnel::Games
