#pragma once
#include <cstdint>
#include <string>

#include "platform/rooms/Value.h"

namespace platform::rooms {

class Client;
class Room;

// A player of the current room, or the local player (who exists outside rooms too).
class Player {
  public:
    std::int32_t actorNumber() const { return actor_; }
    const std::string& userId() const { return userId_; }
    const Table& customProperties() const { return props_; }
    bool isLocal() const { return local_; }
    bool isMasterClient() const;

    // Only the local player's properties can be written. Outside a room they are kept and sent with
    // the next create or join; inside they change at once here and travel to the others.
    bool SetCustomProperties(const Table& changes);

  private:
    friend class Client;
    friend class Room;
    Player(Client& client, bool local) : client_(&client), local_(local) {}

    Client* client_;
    bool local_;
    std::int32_t actor_ = 0;
    std::string userId_;
    Table props_;
    const Room* room_ = nullptr;
};

}  // namespace platform::rooms
