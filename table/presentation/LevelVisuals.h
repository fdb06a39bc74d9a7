#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "table/score/LevelController.h"

namespace Varnel::Games {

class NetTrucoPlayer;

// The table scenery of the match's level: the opened level's lights and turn markers, and the
// broken-screen effect of a manilha taking the lead. No scenery is opened yet.
class LevelVisuals : public platform::engine::Component {
  public:
    // The scenery on show; none until a level is opened.
    LevelController* OpenedLevel() const { return _openedLevel.Get(); }
    void SetOpenedLevel(LevelController* level) { _openedLevel = level; }

    void BrokenScreen(NetTrucoPlayer* player, NetTrucoPlayer* localPlayer);

  private:
    platform::engine::Ref<LevelController> _openedLevel;
};

}  // namespace Varnel::Games
