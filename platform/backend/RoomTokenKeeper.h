#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "platform/backend/Auth.h"

namespace platform::engine {
class World;
}

namespace platform::backend {

// Keeps the signed-in account's ID token at hand for the room client, which asks for it at every
// Hello (a room server sharing the backend proves the player with it). Only a server backend's
// token is sent: with the on-device backend nothing is, since no server could check it. The token
// is fetched on every sign-in, renewed before its hour is out and at once when a room server
// refuses it; a Hello never waits for it.
// Get it with world.Service<RoomTokenKeeper>(); it installs itself in the world's room client.
class RoomTokenKeeper {
  public:
    // A token this old (seconds of real time) is renewed at the next Hello, before the server's
    // hour runs out.
    static constexpr double kRenewAfter = 50 * 60;

    explicit RoomTokenKeeper(engine::World& world);
    ~RoomTokenKeeper();
    RoomTokenKeeper(const RoomTokenKeeper&) = delete;
    RoomTokenKeeper& operator=(const RoomTokenKeeper&) = delete;

    // Follows this auth from now on (tests, or a host that knows its backend is a server). Without
    // a call, the world's backend is followed once its auth turns out not to be the on-device one.
    void Follow(std::shared_ptr<Auth> auth);
    // What the next Hello carries ("" for none).
    std::string Current();

    struct State;

  private:
    std::shared_ptr<State> state_;
    std::uint64_t hook_ = 0;
};

}  // namespace platform::backend
