#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace Varnel::Games {

// A failing lamp: the darkness overlay shows exactly while the lamp is off.
class BlackoutController : public platform::engine::Component {
  public:
    platform::engine::Ref<platform::engine::GameObject> darkImage;
    bool lampOn = false;

    void BlinkLamp();
    void Start() override;

  private:
    void Arm(float from, float to);
};

}  // namespace Varnel::Games
