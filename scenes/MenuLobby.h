#pragma once

namespace platform::di {
class Container;
}
namespace platform::engine {
class GameObject;
class World;
}  // namespace platform::engine
class JoinRoomView;
class LobbyManager;

// The menu scene's bindings: its lobby connection and its room browser.
class LobbyInstaller {
  public:
    LobbyManager* _lobbyManager = nullptr;
    JoinRoomView* _joinRoomView = nullptr;

    void InstallBindings(platform::di::Container& container) const;
    // The installer of the menu scene as built in `world`.
    static void Install(platform::engine::World& world, platform::di::Container& container);
};

// The menu's lobby: the connection kept while the menu lives (when the lobby server is enabled),
// the room browser with its create and private-room panels, the "SALAS" button, and the lobby
// entry the home opens it through.
void BuildMenuLobby(platform::engine::World& world, platform::engine::GameObject& root,
                    platform::engine::GameObject& content);
