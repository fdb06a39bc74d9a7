#pragma once
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"

namespace Varnel::Games {

// The lights and the per-seat turn markers of one table scenery.
class LevelController : public platform::engine::Component {
  public:
    // The level's number; the developer scene opens a level by it.
    int id = 0;
    std::vector<platform::engine::Ref<platform::engine::GameObject>> _lightProbe;
    // One turn marker per table position.
    std::vector<platform::engine::Ref<platform::engine::GameObject>> tableTurns;

    void SetLighting(bool active);
    void HideTurns();
    // Shows the marker of one table position only; a position without a marker hides them all.
    void ShowTurn(int playerpos);
};

}  // namespace Varnel::Games
