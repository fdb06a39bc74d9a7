#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace Varnel::Games {

class DarkflorestThunder;

// On a bolt: its animation's end puts out the flash and the bolt.
class ThunderAnimation : public platform::engine::Component {
  public:
    platform::engine::Ref<DarkflorestThunder> darkflorestThunder;

    void FinishAnimation();
    void Awake() override;
};

}  // namespace Varnel::Games
