#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "match/net/GenericEvent.h"
#include "platform/rooms/Client.h"
#include "platform/rooms/ClientCallbacks.h"

namespace platform::engine {
class World;
}

namespace Varnel::BaseNetworking {

// Connects the world's room-service client (application id, region, version "4.0"), joins the
// default lobby, switches to the offline mode and reports connection events.
class NetConnection : public platform::rooms::ClientCallbacks {
  public:
    static constexpr const char* kAppVersion = "4.0";

    explicit NetConnection(platform::engine::World& world);
    ~NetConnection() override;
    NetConnection(const NetConnection&) = delete;
    NetConnection& operator=(const NetConnection&) = delete;

    platform::engine::Event<std::int32_t> PlayersOn;
    platform::engine::Event<> OnConnect;
    GenericEvent<platform::rooms::DisconnectCause> OnDisconnect;

    bool IsConnecting() const { return isConnecting_; }
    // False (and nothing changes) while an attempt is running or when the client refuses.
    bool Connect(const std::string& appId, const std::string& region);
    void JoinLobby();
    void Disconnect();
    // How long a way into an offline match waits for the client to let go.
    static constexpr float kOfflineEntryLimit = 10;
    // Waits for a running attempt, disconnects, waits until disconnected, switches to offline mode,
    // then calls `callback`. A client that has not let go within `limit` seconds (of the world's clock;
    // 0 waits for ever) stays as it is and `gaveUp` is called instead.
    void ConnectOffline(std::function<void()> callback, float limit = kOfflineEntryLimit,
                        std::function<void()> gaveUp = {});
    bool InLobby() const;
    bool IsConnected() const;
    bool IsOffline() const;
    void SetIsOffline(bool offline);

    platform::rooms::Client& client() const { return client_; }

    void OnConnectedToMaster() override;
    void OnJoinedLobby() override;
    void OnDisconnected(platform::rooms::DisconnectCause cause) override;
    void OnRoomListUpdate(const std::vector<platform::rooms::RoomInfo>& rooms) override;

  private:
    platform::engine::World& world_;
    platform::rooms::Client& client_;
    bool isConnecting_ = false;
};

}  // namespace Varnel::BaseNetworking
