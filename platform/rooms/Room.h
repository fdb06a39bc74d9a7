#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/rooms/Player.h"
#include "platform/rooms/Value.h"

namespace platform::rooms {

class Client;

// The client's copy of the room it is in (online, or the offline mode's local room).
class Room {
  public:
    using Players = std::map<std::int32_t, std::shared_ptr<Player>>;

    const std::string& name() const { return name_; }
    const Table& customProperties() const { return props_; }
    std::uint8_t maxPlayers() const { return maxPlayers_; }
    int playerCount() const { return static_cast<int>(players_.size()); }
    bool isOpen() const { return isOpen_; }
    bool isVisible() const { return isVisible_; }
    bool isPrivate() const { return isPrivate_; }
    const std::vector<std::string>& lobbyKeys() const { return lobbyKeys_; }
    bool offline() const { return offline_; }

    const Players& players() const { return players_; }
    Player* player(std::int32_t actor) const;
    Player* masterClient() const { return player(master_); }
    std::int32_t masterClientActor() const { return master_; }
    // The view's stored owner (0: none). It may be a player who has left.
    std::int32_t ViewOwner(std::int32_t viewId) const;

    // One atomic update: applied to this copy at once (null deletes), then sent to the others.
    bool SetCustomProperties(const Table& changes);
    void setOpen(bool open);
    void setVisible(bool visible);

  private:
    friend class Client;
    explicit Room(Client& client) : client_(&client) {}
    void Apply(const Table& changes);

    Client* client_;
    std::string name_;
    Table props_;
    std::uint8_t maxPlayers_ = 0;
    bool isOpen_ = true, isVisible_ = true, isPrivate_ = false, deleteNull_ = true, offline_ = false;
    std::vector<std::string> lobbyKeys_;
    Players players_;
    std::int32_t master_ = 0;
    std::map<std::int32_t, std::int32_t> owners_;
};

// Applies property changes; with deleteNull a null value removes its key.
void ApplyProps(Table& props, const Table& changes, bool deleteNull);

}  // namespace platform::rooms
