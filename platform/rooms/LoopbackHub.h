#pragma once
#include <cstdint>
#include <deque>
#include <map>
#include <memory>

#include "platform/rooms/ClientTransport.h"
#include "platform/rooms/RoomServer.h"

namespace platform::rooms {

// A room server core and the in-process links of its clients, for tests that run several worlds
// and one server in one process. Nothing moves until Step(): each step delivers what is due to the
// server, advances its clock by one frame, then delivers what is due to the clients (dispatched at
// their next frame). A latency of n frames holds each message n more steps in each direction.
class LoopbackHub {
  public:
    explicit LoopbackHub(ServerSettings settings, int latencyFrames = 0, double frameSeconds = 1.0 / 60);
    // A server of several that share `lobby`, which outlives the hub.
    LoopbackHub(ServerSettings settings, LobbyDirectory& lobby, int latencyFrames = 0,
                double frameSeconds = 1.0 / 60);
    ~LoopbackHub();
    LoopbackHub(const LoopbackHub&) = delete;
    LoopbackHub& operator=(const LoopbackHub&) = delete;

    RoomServer& server();
    TransportFactory Factory();
    void Step();

    void setLatency(int frames);
    // While unreachable, connection attempts fail.
    void setReachable(bool reachable);
    // Cuts every link as a network failure would (the server sees disconnections).
    void DropAll();
    // Cuts the links of one world's client only.
    void Drop(const engine::World& world);
    double now() const;
    std::size_t linkCount() const;

    struct Impl;

  private:
    std::shared_ptr<Impl> impl_;
};

}  // namespace platform::rooms
