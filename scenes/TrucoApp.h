#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/rooms/ClientCallbacks.h"

namespace platform::rooms {
class Room;
}
namespace Varnel::BaseNetworking {
class NetConnection;
class NetMatchMaker;
}  // namespace Varnel::BaseNetworking

namespace Varnel::Games {

// The app root, made once by the app's container: whenever the local client joins a room, online
// or the offline one, it loads the match scene.
class TrucoApp : public platform::engine::Component {
  public:
    void Constructor(BaseNetworking::NetConnection& connection, BaseNetworking::NetMatchMaker& matchMaker);

    BaseNetworking::NetConnection* Connection = nullptr;
    BaseNetworking::NetMatchMaker* MatchMaker = nullptr;

    void OnJoinedRoom(platform::rooms::Room& room);
    void OnDisconected(platform::rooms::DisconnectCause cause);
    // Closes the shared message without its click (the lobby calls it when the connection drops).
    void ShowConnectionErrorMessage();

    void Awake() override;
    void OnDestroy() override;

  private:
    platform::engine::Event<platform::rooms::DisconnectCause>::Token disconnectToken_ = 0;
    platform::engine::Event<platform::rooms::Room&>::Token joinToken_ = 0;
};

}  // namespace Varnel::Games
