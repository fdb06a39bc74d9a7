#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "platform/backend/BackendServer.h"

namespace platform::backend {

struct BackendTcpSettings {
    std::string bindAddress = "127.0.0.1";
    std::uint16_t port = 5056;  // 0: any free port (see port())
    double pingInterval = 5;
    double silenceTimeout = 30;
    std::size_t maxConnections = 10000;
    std::size_t maxConnectionsPerAddress = 64;
    std::size_t maxQueuedBytes = 8 * 1024 * 1024;  // a client that reads slower than this is dropped
};

// The backend on TCP: its own I/O thread cuts frames, answers and sends keep-alive and writes
// replies; one store thread runs every request in arrival order. Plain TCP only: a bind address
// that is not loopback is refused, since passwords and tokens cross this link.
class BackendTcpServer {
  public:
    BackendTcpServer(BackendTcpSettings tcp, BackendServerSettings core);
    ~BackendTcpServer();
    BackendTcpServer(const BackendTcpServer&) = delete;
    BackendTcpServer& operator=(const BackendTcpServer&) = delete;

    // Opens the stores, binds and starts both threads; throws std::runtime_error with the reason.
    void Start();
    std::uint16_t port() const;
    // Stops accepting, lets the store thread finish what it has begun, closes the stores.
    void Stop();

    static bool IsLoopback(const std::string& address);

    // After Start: the ID tokens of this server's accounts, checkable from any thread (the room
    // server proves its players' identities with them). Outlives the server while held.
    std::shared_ptr<const IdTokenRegistry> idTokens() const;

    // The operators' door: a Unix socket in the data folder, user-only and never on the network.
    // Its writes run as the operator in the running server, so listeners hear them.
    static constexpr const char* kAdminSocket = "admin.sock";
    // Sends one update (paths from the root) to the server running on `dataDir`; nullopt when it
    // was applied, else why not.
    static std::optional<std::string> SendAdminUpdate(const std::filesystem::path& dataDir,
                                                      const UpdateMap& values);

    struct Impl;

  private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace platform::backend
