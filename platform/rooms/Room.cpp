/*
 * Answers lookups from the client's stored copy of the room and passes requested changes on to
 * Client. The setters change no field of the room themselves; Apply is what merges changes into
 * the stored properties, under the room's own rule for nulls.
 */
#include "platform/rooms/Room.h"

#include "platform/engine/Log.h"
#include "platform/rooms/Client.h"

namespace platform::rooms {

using engine::Log;

void ApplyProps(Table& props, const Table& changes, bool deleteNull) {
    for (auto& [k, v] : changes) {
        // With deleteNull, the change {a: null} turns {a: 1, b: 2} into {b: 2}; without it, a
        // stays as a key that holds null.
        if (deleteNull && v.isNull())
            props.erase(k);
        else
            props.insert_or_assign(k, v);
    }
}

// ---- Player and Room ----

bool Player::isMasterClient() const {
    // A room without a master reports 0, which would otherwise match a player whose actor is still
    // 0.
    return room_ && room_->masterClientActor() == actor_ && actor_ != 0;
}

bool Player::SetCustomProperties(const Table& changes) {
    if (!local_) {
        Log::Warning("Only the local player's properties can be set (actor {})", actor_);
        return false;
    }
    return client_->SendPlayerProps(changes);
}

Player* Room::player(std::int32_t actor) const {
    auto it = players_.find(actor);
    return it == players_.end() ? nullptr : it->second.get();
}

std::int32_t Room::ViewOwner(std::int32_t viewId) const {
    auto it = owners_.find(viewId);
    return it == owners_.end() ? 0 : it->second;
}

void Room::Apply(const Table& changes) {
    ApplyProps(props_, changes, deleteNull_);
}

bool Room::SetCustomProperties(const Table& changes) {
    return client_->SendRoomProps(changes, {}, {});
}
void Room::setOpen(bool open) {
    client_->SendRoomProps({}, open, {});
}
void Room::setVisible(bool visible) {
    client_->SendRoomProps({}, {}, visible);
}

}  // namespace platform::rooms
