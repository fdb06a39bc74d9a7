#pragma once
#include <cstdint>

#include "platform/engine/Component.h"
#include "platform/engine/Enum.h"
#include "platform/engine/Ref.h"

namespace platform::anim {
class Animator;
}

namespace Varnel::Games {

// The names are the lamp animator's triggers.
VN_ENUM(LightAnim, std::int32_t, Off = 0, On = 1, Blink = 2)

// The room's light: now and then on, blinking or off, by a draw of 0 to 99.
class LightSceneController : public platform::engine::Component {
  public:
    platform::engine::Ref<platform::anim::Animator> lightAnimator;

    // On below 90, Blink from 90 to 95, Off from 96.
    static LightAnim LightFor(int draw);

    void ChangeLight();
    void Start() override;
};

}  // namespace Varnel::Games
