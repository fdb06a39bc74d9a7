#pragma once
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace platform::render {
class SpriteRenderer;
}

namespace Varnel::Games {

// Thunder over the dark forest: the clap, one drawn bolt and the flash over the scene.
class DarkflorestThunder : public platform::engine::Component {
  public:
    // The flash hides on its own when the bolt's animation never reports its end.
    static constexpr float kFadeLimit = 1.5f;

    std::vector<platform::engine::Ref<platform::render::SpriteRenderer>> thunders;
    platform::engine::Ref<platform::engine::GameObject> fade;
    int auxThunder = 0;

    void CallThunder();
    void DisableFade();
    void Start() override;

  private:
    std::uint64_t fadeLimit_ = 0;
};

}  // namespace Varnel::Games
