#pragma once
#include <cstdint>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace platform::render {
class SpriteRenderer;
}

namespace Varnel::Games {

// Light rays under the sea: one more lit every second; their animations put out the oldest.
class LightRaysController : public platform::engine::Component {
  public:
    std::vector<platform::engine::Ref<platform::render::SpriteRenderer>> lightRays;
    // The lit rays, in the order they were lit.
    std::vector<std::int32_t> index;

    bool InUse(std::int32_t ray) const;
    // Lights a ray that is not lit; with every ray lit it waits for one to go out.
    void CallRay();
    void DisableLights();
    void Start() override;
};

}  // namespace Varnel::Games
