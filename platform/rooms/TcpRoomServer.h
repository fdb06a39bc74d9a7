#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "platform/rooms/LobbyDirectory.h"
#include "platform/rooms/RoomServer.h"
#include "platform/rooms/Tls.h"

namespace platform::rooms {

struct TcpServerSettings {
    std::string bindAddress = "0.0.0.0";
    std::uint16_t port = 5055;  // 0: any free port (see port())
    double pingInterval = 1;
    double silenceTimeout = 12;
    std::size_t maxFrame = kDefaultMaxFrame;
    std::size_t maxQueuedBytes = 4 * 1024 * 1024;  // a client that reads slower than this is dropped
    double helloTimeout = 5;                       // seconds a new connection has to say hello
    int threads = 1;                               // event-loop threads, each with its own rooms
    std::shared_ptr<const TlsContext> tls;         // null: plain TCP
    // The lobby directory shared with other room servers; none: this process's own.
    std::shared_ptr<LobbyDirectory> lobby;
};

// The room server on TCP, over `threads` event-loop threads. Each thread has its own core and serves
// its rooms and their members' connections, so each room is one sequential stream; a connection
// moves to its room's thread when it creates or joins, and the lobby list is shared by all. Frames
// are length-prefixed; keep-alive pings run here; a malformed or oversized frame, no hello in time,
// silence past the time-out, or pending output that does not move for that long closes the
// connection.
class TcpRoomServer {
  public:
    TcpRoomServer(TcpServerSettings tcp, ServerSettings core);
    ~TcpRoomServer();
    TcpRoomServer(const TcpRoomServer&) = delete;
    TcpRoomServer& operator=(const TcpRoomServer&) = delete;

    // Binds and listens; throws std::system_error when the address cannot be bound.
    void Start();
    std::uint16_t port() const;
    std::size_t threadCount() const;
    // Serves (on the calling thread and threadCount() - 1 more) until Stop (from any thread).
    void Run();
    void Stop();

    struct Impl;

  private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace platform::rooms
