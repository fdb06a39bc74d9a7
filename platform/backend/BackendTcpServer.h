#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "platform/backend/BackendServer.h"
#include "platform/rooms/Tls.h"

namespace platform::backend {

struct BackendTcpSettings {
    std::string bindAddress = "127.0.0.1";
    std::uint16_t port = 5056;  // 0: any free port (see port())
    double pingInterval = 5;
    double silenceTimeout = 30;
    std::size_t maxConnections = 10000;
    std::size_t maxConnectionsPerAddress = 64;
    std::size_t maxQueuedBytes = 8 * 1024 * 1024;  // a client that reads slower than this is dropped
    // Reading from a connection waits while this much of its answers is still unsent, so a large
    // answer goes out in pieces as the client takes them, before the next request is read.
    std::size_t sendPauseBytes = 256 * 1024;
    // Bytes of requests read and not yet answered, per connection and over all of an address's
    // connections: reading (and handing on what was read) waits while either is full (a request queued behind
    // a password check holds its memory until answered).
    std::size_t maxPendingBytes = 1024 * 1024;
    // Requests read and not yet answered per connection: with the pause above, what many large
    // answers to small requests may queue.
    std::size_t maxPendingRequests = 32;
    std::size_t maxPendingBytesPerAddress = 1024 * 1024;
    // A frame begun must be whole within `frameTimeout` seconds plus its bytes so far at
    // `minFrameRate` bytes a second; an address's unfinished frames hold at most
    // `maxPartialBytesPerAddress` (the connection that passes it is closed).
    double frameTimeout = 5;
    double minFrameRate = 32 * 1024;
    std::size_t maxPartialBytesPerAddress = 4 * 1024 * 1024;
    // What an address's requests and the server's answers and events to it weigh, charged to the
    // address's byte bucket: while it is in debt, its connections are not read and its requests
    // are refused.
    double bytesPerSecond = 1024 * 1024;
    double bytesBurst = 4 * 1024 * 1024;
    // TLS on the port; null: plain TCP, and then only on loopback.
    std::shared_ptr<const rooms::TlsContext> tls;
};

// The memory one backend connection may hold at worst (its unfinished frame, its buffers), for
// fitting the connection cap to the machine.
std::size_t BackendConnectionMemory();

// The backend on TCP: its own I/O thread cuts frames, answers and sends keep-alive and writes
// replies; one store thread runs every request in arrival order. Without TLS a bind address that
// is not loopback is refused, since passwords and tokens cross this link.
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
