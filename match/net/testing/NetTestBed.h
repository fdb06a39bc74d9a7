#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "match/net/NetConnection.h"
#include "match/net/NetMatchMaker.h"
#include "platform/engine/testing/TestWorld.h"
#include "platform/rooms/Client.h"
#include "platform/rooms/LoopbackHub.h"

namespace Varnel::Games::testing {

// Several client worlds and one room-server core in one process, over the loopback transport.
class NetTestBed {
public:
    static constexpr const char* kAppId = "truco-test";

    struct Peer {
        std::unique_ptr<platform::engine::testing::TestWorld> world;
        std::unique_ptr<Varnel::BaseNetworking::NetConnection> connection;
        std::unique_ptr<Varnel::BaseNetworking::NetMatchMaker> matchMaker;
        platform::rooms::Client& client() const { return world->Service<platform::rooms::Client>(); }
    };

    explicit NetTestBed(int clients, platform::rooms::ServerSettings settings = DefaultSettings(), int latencyFrames = 1);
    ~NetTestBed();

    static platform::rooms::ServerSettings DefaultSettings();

    Peer& operator[](size_t i) { return *peers_.at(i); }
    size_t size() const { return peers_.size(); }
    platform::rooms::LoopbackHub& hub() { return hub_; }

    // One frame for the hub and then every world.
    void Step(int frames = 1);
    bool StepUntil(const std::function<bool()>& condition, int maxFrames = 600);
    // Connects every peer and waits until each is in the lobby.
    bool ConnectAll();
    // Peer `creator` creates `room`, every other peer joins it; waits until all are in it.
    bool MeetInRoom(const std::string& room, size_t creator, const platform::rooms::RoomOptions& options);
    // Runs `fn` with peer `i`'s world current.
    void With(size_t i, const std::function<void()>& fn);
    // Drops peer `i` from the room service, as a closed app would.
    void Remove(size_t i);

private:
    platform::rooms::LoopbackHub hub_;
    std::vector<std::unique_ptr<Peer>> peers_;
};

}  // namespace Varnel::Games::testing
