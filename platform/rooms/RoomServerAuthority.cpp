/*
 * Applies what a member asks of its room, in a fixed order: charge the sender, check authority and
 * limits, change the room, then tell the others. Because charging comes first, a refused request
 * costs as much as an accepted one, and one over the rate ends without an answer. Other refusals
 * send an Error, which for properties and transfers carries the server's current state. Successful
 * changes are not echoed to the sender. The handlers rely on c.actor and room.master being present
 * in room.members while c.room is set.
 */
#include "platform/rooms/RoomServer.h"

#include "platform/engine/Log.h"
#include "platform/rooms/PeerText.h"
#include "platform/rooms/RoomServerState.h"

// What a member does in its room: property writes, calls and view ownership, each checked against
// the master's authority and the limits.
namespace platform::rooms {

using engine::Log;
using proto::Op;
using namespace room_state;

// Sorts the open calls into two sets for RpcAllowed: "Fire" opens that method on any view,
// "7:Fire" only on view 7. An entry such as "x:Fire" makes stoi throw and is logged and skipped,
// so one bad entry does not stop the server.
void RoomServer::ReadOpenRpcs() {
    for (auto& entry : settings_.openRpcs) {
        auto colon = entry.find(':');
        if (colon == std::string::npos) {
            openMethods_.insert(entry);
            continue;
        }
        try {
            openViewMethods_.emplace(std::stoi(entry.substr(0, colon)), entry.substr(colon + 1));
        } catch (const std::exception&) {
            Log::Error("Ignoring open call '{}': expected Method or viewId:Method", PeerText(entry));
        }
    }
}

void RoomServer::OnSetRoomProps(Conn& c, proto::SetRoomProps& m, std::size_t received) {
    // The sender is itself a member, so the subtraction cannot go below zero.
    if (!c.room || !Charge(c, received, c.room->members.size() - 1)) return;
    auto& room = *c.room;
    // Answers with the room's present value for each key in the request, or an empty Value for a
    // key the room lacks. The open and visible flags are included only if the request tried to set
    // them.
    auto refuse = [&](ErrorCode code, const char* message) {
        auto e = ErrorOf(code, message, Op::SetRoomProps);
        for (auto& [k, v] : m.props) {
            auto it = room.props.find(k);
            e.restore.emplace(k, it == room.props.end() ? Value() : it->second);
        }
        if (m.isOpen) e.isOpen = room.options.isOpen;
        if (m.isVisible) e.isVisible = room.options.isVisible;
        Send(c.id, proto::MakeMessage(Op::Error, e));
    };
    if (settings_.strict && c.actor != room.master)
        return refuse(ErrorCode::NotAllowed, "only the master writes the room");
    // Both sizes are worked out as if the write had been made, before anything changes, so a
    // refusal leaves the room untouched.
    auto bytes = SizeAfter(room.props, room.propsBytes, m.props, room.options.deleteNullProperties);
    if (bytes > settings_.maxRoomPropsBytes)
        return refuse(ErrorCode::PropertiesTooLarge, "room properties too large");
    if (ListedBytes(room.options.lobbyKeys, room.props, &m.props, room.options.deleteNullProperties) >
        settings_.maxLobbyPropsBytes)
        return refuse(ErrorCode::PropertiesTooLarge, "lobby properties too large");
    Apply(room.props, m.props, room.options.deleteNullProperties);
    // Kept in step with props, because the next SizeAfter starts from this number.
    room.propsBytes = bytes;
    // The lobby entry is marked only if a flag really changes or a listed key is written. Setting
    // isOpen to true on an open room does not count, but writing a listed key does, even with the
    // same value. The flags must be compared before they are overwritten below.
    bool listed = (m.isOpen && *m.isOpen != room.options.isOpen) ||
                  (m.isVisible && *m.isVisible != room.options.isVisible);
    if (m.isOpen) room.options.isOpen = *m.isOpen;
    if (m.isVisible) room.options.isVisible = *m.isVisible;
    for (auto& key : room.options.lobbyKeys) listed = listed || m.props.count(key);
    if (listed) MarkDirty(room);
    // Moves the properties out of m, so this has to follow the last use of m.props.
    proto::RoomPropsEvent ev{c.actor, std::move(m.props), m.isOpen, m.isVisible};
    Broadcast(room, proto::MakeMessage(Op::RoomProps, ev), c.actor);
}

// Needs no master check, because a member can reach only its own properties here. Null values
// always delete their key, whereas for a room that depends on its options.
void RoomServer::OnSetPlayerProps(Conn& c, proto::SetPlayerProps& m, std::size_t received) {
    if (!c.room || !Charge(c, received, c.room->members.size() - 1)) return;
    auto& member = c.room->members.at(c.actor);
    auto refuse = [&](ErrorCode code, const char* message) {
        auto e = ErrorOf(code, message, Op::SetPlayerProps);
        for (auto& [k, v] : m.props) {
            auto it = member.props.find(k);
            e.restore.emplace(k, it == member.props.end() ? Value() : it->second);
        }
        Send(c.id, proto::MakeMessage(Op::Error, e));
    };
    // With proven identities, a client that could write this key could present itself to the room
    // as another account.
    if (settings_.proveIdentity && m.props.count(kAccountUidKey))
        return refuse(ErrorCode::NotAllowed, "the account id is the server's to write");
    auto bytes = SizeAfter(member.props, member.propsBytes, m.props, true);
    if (bytes > settings_.maxPlayerPropsBytes)
        return refuse(ErrorCode::PropertiesTooLarge, "player properties too large");
    Apply(member.props, m.props, true);
    member.propsBytes = bytes;
    Broadcast(*c.room,
              proto::MakeMessage(Op::PlayerProps, proto::PlayerPropsEvent{c.actor, std::move(m.props)}),
              c.actor);
}

// In strict mode a non-master passes by owning the view or through the open calls. A view without
// an entry in owners belongs to nobody, so only the open calls help there.
bool RoomServer::RpcAllowed(const Room& room, std::int32_t actor, std::int32_t viewId,
                            const std::string& method) const {
    if (!settings_.strict || actor == room.master) return true;
    auto it = room.owners.find(viewId);
    if (it != room.owners.end() && it->second == actor) return true;
    return openMethods_.count(method) || openViewMethods_.count({viewId, method});
}

void RoomServer::OnRpc(Conn& c, const proto::Rpc& m) {
    // Checked before the room, so an oversized call closes the connection even when it is in no
    // room.
    if (m.method.size() > settings_.maxRpcMethodLength || m.args.size() > settings_.maxRpcArgsBytes)
        return Drop(c.id, "call too large");
    if (!c.room) return;
    auto& room = *c.room;
    std::size_t recipients = 0;
    switch (m.target) {
        // All counts the same as Others because the sender never gets its own call back: in a room
        // of 4, both have 3 recipients.
        case proto::RpcTarget::All:
        case proto::RpcTarget::Others:
            recipients = room.members.size() - 1;
            break;
        case proto::RpcTarget::MasterClient:
        case proto::RpcTarget::Actor:
            recipients = 1;
            break;
    }
    // Charged by the size of the outgoing frame, not the received one. A 10-letter method with 100
    // bytes of arguments costs 126 bytes plus the header for each recipient.
    if (!Charge(c, kFrameHeaderSize + 16 + m.method.size() + m.args.size(), recipients)) return;
    if (!RpcAllowed(room, c.actor, m.viewId, m.method)) {
        if (MayWarn(c.address))
            Log::Warning("Room server refused call '{}' on view {} from actor {} of room '{}'",
                         PeerText(m.method), m.viewId, c.actor, PeerText(room.name));
        auto e = ErrorOf(ErrorCode::NotAllowed, "call not allowed", Op::Rpc);
        e.viewId = m.viewId;
        return Send(c.id, proto::MakeMessage(Op::Error, e));
    }
    // Encoded once and shared by all recipients; the reserve uses the size that was charged.
    ByteWriter w;
    w.bytes().reserve(kFrameHeaderSize + 16 + m.method.size() + m.args.size());
    proto::BeginFrame(w, Op::RpcEvent);
    proto::WriteRpcEvent(w, c.actor, m.viewId, m.method, m.args);
    auto frame = proto::EndFrame(w);
    switch (m.target) {
        case proto::RpcTarget::All:
        case proto::RpcTarget::Others:
            return Broadcast(room, frame, c.actor);
        case proto::RpcTarget::MasterClient:
            // A master calling the master gets nothing back, as with the other targets.
            if (room.master != c.actor) Send(room.members.at(room.master).conn, frame);
            return;
        case proto::RpcTarget::Actor: {
            // A call to an actor who is not in the room is dropped without an error.
            auto it = room.members.find(m.actor);
            if (it != room.members.end() && m.actor != c.actor) Send(it->second.conn, frame);
            return;
        }
    }
}

void RoomServer::OnTransfer(Conn& c, const proto::TransferOwnership& m, std::size_t received) {
    if (!c.room || !Charge(c, received, c.room->members.size() - 1)) return;
    auto& room = *c.room;
    auto it = room.owners.find(m.viewId);
    // Copied now because the entry may be changed or erased below, while the event still has to
    // name the old owner. 0 stands for no owner.
    std::int32_t previous = it == room.owners.end() ? 0 : it->second;
    auto refuse = [&](ErrorCode code, const char* message) {
        auto e = ErrorOf(code, message, Op::TransferOwnership);
        e.viewId = m.viewId;
        e.owner = previous;
        Send(c.id, proto::MakeMessage(Op::Error, e));
    };
    if (settings_.strict && c.actor != room.master)
        return refuse(ErrorCode::NotAllowed, "only the master transfers views");
    // A number that is no present player (a fake seat) is stored as no owner, so a real player who
    // later gets that number does not inherit the view.
    std::int32_t owner = room.members.count(m.newOwner) ? m.newOwner : 0;
    // If view 12 belongs to actor 3 and is given to 9, who is not present, its entry is erased and
    // the event reports owner 0, previous 3.
    if (owner == 0) {
        if (it != room.owners.end()) room.owners.erase(it);
    } else if (it != room.owners.end()) {
        it->second = owner;
    } else {
        // Only a new entry can hit the limit, so views that already have an owner can still change
        // hands in a full room.
        if (room.owners.size() >= settings_.maxViewsPerRoom)
            return refuse(ErrorCode::ServerLimit, "too many views");
        room.owners.emplace(m.viewId, owner);
    }
    Broadcast(room,
              proto::MakeMessage(Op::Ownership, proto::OwnershipEvent{m.viewId, owner, previous, c.actor}),
              c.actor);
}

// Only passes the request on and changes no owner. It goes to the view's owner if that player is
// present, otherwise to the master, and is dropped if that is the sender.
void RoomServer::OnRequestOwnership(Conn& c, const proto::RequestOwnership& m, std::size_t received) {
    if (!c.room || !Charge(c, received, 1)) return;
    auto& room = *c.room;
    auto it = room.owners.find(m.viewId);
    std::int32_t to = (it != room.owners.end() && room.members.count(it->second)) ? it->second : room.master;
    if (to == c.actor) return;
    Send(room.members.at(to).conn,
         proto::MakeMessage(Op::OwnershipRequested, proto::OwnershipRequested{m.viewId, c.actor}));
}

}  // namespace platform::rooms
