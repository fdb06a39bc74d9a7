#pragma once
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"

namespace platform::anim {
class Animator;
}
namespace platform::render {
class SpriteRenderer;
}

namespace Varnel::Games {

// One member of a crowd behind the table, swaying at a speed redrawn now and then.
class CrowdController : public platform::engine::Component {
  public:
    platform::engine::Ref<platform::anim::Animator> anim;
    platform::engine::Ref<platform::render::SpriteRenderer> crowd;
    platform::engine::Vector3 CrowdBehind01Hat{}, CrowdBehind02Hat{}, CrowdBehind03Hat{}, CrowdBehind04Hat{},
        CrowdBehind05Hat{}, CrowdBehind06Hat{};
    std::string spriteName;

    void StartAnim(float depth);
    void RandAnim();
    static int HatIndex(const std::string& name);
    platform::engine::Vector3 PositionHat(const std::string& name) const;
};

}  // namespace Varnel::Games
