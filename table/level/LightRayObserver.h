#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace Varnel::Games {

class LightRaysController;

// On a ray: its animation's end puts out the oldest lit ray.
class LightRayObserver : public platform::engine::Component {
  public:
    platform::engine::Ref<Varnel::Games::LightRaysController> LightRaysController;

    void CallObserver();
    void Awake() override;
};

}  // namespace Varnel::Games
