#pragma once
#include <memory>

#include "platform/engine/Component.h"
#include "platform/engine/World.h"
#include "scenes/RoomScreens.h"

namespace platform::di {
class Container;
}
namespace Varnel::Games {
class IMatchRecords;
class TableScene;
}

// The match scene's objects: the visible table with its engines, seats and controls (the local seat
// is played by touch), the room manager and the starter.
class MatchScene : public platform::engine::Component {
  public:
    static MatchScene& Build(platform::engine::World& world);
    // The room manager's player and match managers, for the scene's injection.
    static void InstallBindings(platform::engine::World& world, platform::di::Container& container);

    // Declared first, so the room manager that points at it goes before it.
    std::unique_ptr<Varnel::Games::IMatchRecords> records;
    std::unique_ptr<Varnel::Games::TableScene> table;
    RoomScreens screens;

    ~MatchScene() override;
};
