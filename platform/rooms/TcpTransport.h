#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "platform/rooms/ClientTransport.h"
#include "platform/rooms/RoomServer.h"
#include "platform/rooms/TcpRoomServer.h"
#include "platform/rooms/Tls.h"

namespace platform::engine {
class MainThreadQueue;
}

namespace platform::rooms {

struct TcpClientSettings {
    double pingInterval = 1;
    double silenceTimeout = 12;
    double connectTimeout = 10;
    std::size_t maxFrame = 1024 * 1024;  // what the server sends (join snapshots, room lists)
    // What the server's certificate is checked against; null: plain TCP.
    std::shared_ptr<const TlsContext> tls;
};

// The client's TCP link: its own I/O thread answers keep-alive and cuts frames; every other frame
// and every event is posted to the world's main-thread queue.
class TcpClientTransport : public ClientTransport {
  public:
    TcpClientTransport(engine::MainThreadQueue& queue, TcpClientSettings settings = {});
    ~TcpClientTransport() override;

    void Open(const std::string& address, TransportEvents events) override;
    void Send(SharedFrame frame) override;
    void Close() override;
    bool Flush(std::chrono::milliseconds limit) override;

    struct Impl;

  private:
    std::unique_ptr<Impl> impl_;
};

TransportFactory TcpTransportFactory(TcpClientSettings settings = {});
// Whether "host:port" (or "[v6]:port") names this machine: "localhost" or a loopback address.
bool IsLoopbackAddress(const std::string& address);

}  // namespace platform::rooms
