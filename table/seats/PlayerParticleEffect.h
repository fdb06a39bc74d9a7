#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace platform::engine {
class GameObject;
}

namespace Varnel::Games {

// The golden aura behind a figure: its object is switched on and off.
class PlayerParticleEffect : public platform::engine::Component {
  public:
    // The aura's own object (the glow drawn behind the figure).
    platform::engine::Ref<platform::engine::GameObject> particle;

    // Builds the aura under `parent`, hidden, drawn at `order`.
    static PlayerParticleEffect* Create(platform::engine::GameObject& parent, int order);

    void Show();
    void Hide();
    bool IsShown() const;
};

}  // namespace Varnel::Games
