#pragma once
#include <memory>

#include "platform/engine/Component.h"
#include "platform/engine/World.h"
#include "scenes/RoomScreens.h"

namespace platform::di {
class Container;
}
namespace Varnel::Games::harness {
class MatchClient;
}

// The match scene's objects: the engines, the seats, the room manager and the starter, on the
// headless table until the table's own screens exist (every seat, the local one too, plays as a bot).
class MatchScene : public platform::engine::Component {
  public:
    static MatchScene& Build(platform::engine::World& world);
    // The room manager's player and match managers, for the scene's injection.
    static void InstallBindings(platform::engine::World& world, platform::di::Container& container);

    std::unique_ptr<Varnel::Games::harness::MatchClient> match;
    RoomScreens screens;

    ~MatchScene() override;
};
