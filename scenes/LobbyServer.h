#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <thread>

namespace platform::engine {
class World;
}
namespace platform::rooms {
class TcpRoomServer;
}

// Where the lobby's room server is and, when nothing answers there at start-up, the game's own room
// server: on 127.0.0.1 only, on a thread of its own, stopped with the world. A world service; the
// lobby stays away from the room service until `enabled` is set (the app sets it, tests choose).
class LobbyServer {
  public:
    static constexpr const char* kDefaultAddress = "127.0.0.1:5055";
    static constexpr std::uint16_t kDefaultPort = 5055;

    explicit LobbyServer(platform::engine::World& world);
    ~LobbyServer();
    LobbyServer(const LobbyServer&) = delete;
    LobbyServer& operator=(const LobbyServer&) = delete;

    bool enabled = false;
    std::string address = kDefaultAddress;

    // Hosts the room server on 127.0.0.1:`port` (0: a free port) and points the lobby at it. False
    // when the port is taken (a server already answers there) or the host cannot start.
    bool StartFallback(std::uint16_t port = kDefaultPort);
    // Stops the host (the lobby then sees it gone); nothing when none runs.
    void Stop();
    bool hosting() const { return server_ != nullptr; }
    std::uint16_t port() const { return port_; }
    // The room client's address set to `address`.
    void ConfigureClient();

  private:
    platform::engine::World& world_;
    std::unique_ptr<platform::rooms::TcpRoomServer> server_;
    std::thread thread_;
    std::uint16_t port_ = 0;
};
