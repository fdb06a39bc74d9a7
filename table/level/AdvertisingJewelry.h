#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Routine.h"

namespace platform::anim {
class Animator;
}
namespace platform::render {
class Sprite;
class SpriteRenderer;
}  // namespace platform::render

namespace Varnel::Games {

// A jewellery board: its clip, and a drawn jewel every 2 s.
class AdvertisingJewelry : public platform::engine::Component {
  public:
    std::vector<std::shared_ptr<platform::render::Sprite>> newJewelry;
    platform::engine::Ref<platform::render::SpriteRenderer> Jewelry;
    platform::engine::Ref<platform::anim::Animator> anim;
    int id = 0;
    int idScenery = 0;
    bool start = true;

    // "p4" in scenery 2, else "p" and the board's number.
    static std::string TriggerFor(int idScenery, int id);

    void PlayAnim();
    void OnEnable() override;

  private:
    platform::engine::Routine JewelryRandon();
};

}  // namespace Varnel::Games
