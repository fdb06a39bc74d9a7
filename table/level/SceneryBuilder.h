#pragma once
#include <string>

#include "table/level/SceneryDescription.h"

namespace platform::engine {
class GameObject;
}

namespace Varnel::Games {

class LevelController;

// Turns a scenery description into objects: the backdrop, the lamps, the four turn markers and
// the props with their ambience behaviours wired to their parts.
class SceneryBuilder {
  public:
    // Sorting orders: behind the table and everything on it.
    static constexpr int kBackdropOrder = -100;
    static constexpr int kPropOrder = -60;
    static constexpr int kTurnOrder = 0;
    // The backdrop picture is drawn to cover the camera's 10.8 x 19.2 units.
    static constexpr float kBackdropScale = 3;
    static constexpr float kSceneryDepth = 1;

    // Whether every behaviour the description names is one the builder knows; `error` names the
    // first that is not.
    static bool Check(const SceneryDescription& description, std::string& error);
    // Builds the scenery, inactive, under `parent`; the controller sits on its root.
    static LevelController* Build(const SceneryDescription& description,
                                  platform::engine::GameObject& parent);
};

}  // namespace Varnel::Games
