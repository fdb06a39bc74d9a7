#pragma once
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace platform::anim {
class Animator;
}

namespace Varnel::Games {

// A football board whose clip depends on the scenery and the screen it hangs on.
class AdvertisingFutebol : public platform::engine::Component {
  public:
    int idScenery = 0;
    int idTv = 0;
    platform::engine::Ref<platform::anim::Animator> anim;

    // "p2" in scenery 2 whatever the screen; otherwise "p4" for screen 1, "p3" for 2, "p1" else.
    static std::string TriggerFor(int idScenery, int idTv);

    void OnEnable() override;
};

}  // namespace Varnel::Games
