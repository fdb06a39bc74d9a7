#pragma once
#include <string>

namespace platform::di {
class Container;
}

// The app-level bindings: the room service's connection and matchmaking, the app root, and the
// sprite loader of the "Patents" folder. The world's room client must exist before the app scope
// (world.Service<rooms::Client>() first), so it outlives the connection the scope holds.
class AppInstaller {
  public:
    void InstallBindings(platform::di::Container& container);
    static void BindSpriteLoader(platform::di::Container& container, const std::string& folder);
};
