#pragma once
#include <functional>
#include <string>

#include "match/net/NetConnection.h"
#include "match/net/NetMatchMaker.h"
#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/rooms/Errors.h"

// Keeps the menu joined to the room service's lobby while the menu lives. A lost connection comes
// back through the room client's own reconnection (1, 2, 4 ... 30 s): this never starts a second.
class LobbyManager : public platform::engine::Component {
  public:
    static constexpr const char* kAppId = "truco";
    static constexpr const char* kRegion = "sa";

    Varnel::BaseNetworking::NetConnection* Connection = nullptr;
    Varnel::BaseNetworking::NetMatchMaker* MatchMaker = nullptr;
    std::string _serverAppId = kAppId;
    std::string _serverRegion = kRegion;
    // Closes the app's shared message (the app root's ShowConnectionErrorMessage).
    std::function<void()> showConnectionErrorMessage;
    // Off: the menu stays away from the room service (a developer entry drives the connection).
    bool connectOnWake = true;

    // Raised whenever the lobby is joined or the connection is lost, for the panels' notice.
    platform::engine::Event<> OnConnectionChanged;

    void Constructor(Varnel::BaseNetworking::NetConnection& connection,
                     Varnel::BaseNetworking::NetMatchMaker& matchMaker);
    void Connect();
    bool InLobby() const;
    void OnDisconnect(platform::rooms::DisconnectCause cause);

    void Start() override;
    void OnDestroy() override;

  private:
    platform::engine::Event<>::Token connectToken_ = 0;
    platform::engine::Event<platform::rooms::DisconnectCause>::Token disconnectToken_ = 0;
    bool subscribed_ = false;
};
