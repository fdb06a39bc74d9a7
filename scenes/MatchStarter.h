#pragma once
#include "platform/engine/Component.h"

namespace Varnel::Games {
class GameRoomManager;
}
class QuickMatch;

// Stands in for the waiting room: on the master it starts the match at once offline, and online when
// every seat holds a real player or the master asks for it (Enter); a client whose scene opens on a
// running match asks to be seated in it.
class MatchStarter : public platform::engine::Component {
  public:
    Varnel::Games::GameRoomManager* room = nullptr;
    QuickMatch* quickMatch = nullptr;

    void Update() override;

  private:
    bool done_ = false;
    int frames_ = 0;
};
