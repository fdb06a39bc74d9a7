#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace Varnel::Games {
class GameRoomManager;
class StartingGameView;
}  // namespace Varnel::Games
class QuickMatch;

// Opens the waiting room over the match table when the scene starts: the room's seats, the search,
// the countdown and the start run there. The master's Enter key presses its start button.
class MatchStarter : public platform::engine::Component {
  public:
    Varnel::Games::GameRoomManager* room = nullptr;
    QuickMatch* quickMatch = nullptr;
    platform::engine::Ref<Varnel::Games::StartingGameView> view;

    void Start() override;
    void Update() override;
};
