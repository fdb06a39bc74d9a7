#pragma once
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/rooms/Errors.h"
#include "platform/rooms/Frame.h"

namespace platform::engine {
class World;
}

namespace platform::rooms {

// What a transport reports. Every event is delivered on the world's main thread.
struct TransportEvents {
    std::function<void()> opened;
    std::function<void(std::uint8_t opcode, Bytes body)> frame;
    std::function<void(DisconnectCause cause)> closed;  // once, last
};

// The client's link to a room server: TCP to a real server, or the in-process loopback of tests.
class ClientTransport {
  public:
    virtual ~ClientTransport() = default;
    // Starts connecting to "host:port"; `opened` or `closed` follows.
    virtual void Open(const std::string& address, TransportEvents events) = 0;
    virtual void Send(SharedFrame frame) = 0;
    // Closes after what was sent; `closed(ClientRequest)` follows.
    virtual void Close() = 0;
    // Waits, at most `limit`, until everything sent is on its way; false when time ran out.
    virtual bool Flush(std::chrono::milliseconds limit) = 0;
};

using TransportFactory = std::function<std::unique_ptr<ClientTransport>(engine::World& world)>;

}  // namespace platform::rooms
