/*
 * Takes a connection into and out of rooms. A create passes through the name claim, the option and
 * size checks and the room's construction, while a join looks the room up and checks its state and
 * password; both then meet in AddMember, followed by SendSnapshot. Leaving goes through
 * RemoveMember, which also hands mastership on or destroys the emptied room. The connection's room
 * and actor, the partition's room map and the directory's room count have to change together, so
 * AddMember and RemoveMember mirror each other.
 */
#include <utility>

#include "platform/rooms/RoomServer.h"
#include "platform/rooms/RoomServerState.h"

// Creating, joining and leaving rooms.
namespace platform::rooms {

using proto::Op;
using namespace room_state;

namespace {

// Differences are gathered in one accumulator. For "ab" against "abc" the lengths give 2 ^ 3 = 1,
// so the result is false even though every compared byte matches.
bool SameSecret(const std::string& a, const std::string& b) {
    // Length and content compared without an early exit on the first difference.
    std::size_t diff = a.size() ^ b.size();
    for (std::size_t i = 0; i < a.size(); ++i)
        diff |= static_cast<std::uint8_t>(a[i]) ^ (i < b.size() ? static_cast<std::uint8_t>(b[i]) : 0);
    return diff == 0;
}

}  // namespace

void RoomServer::SendSnapshot(Conn& c, const Room& room) {
    proto::RoomJoined s;
    s.name = room.name;
    s.localActor = c.actor;
    s.masterActor = room.master;
    s.maxPlayers = room.options.maxPlayers;
    s.isOpen = room.options.isOpen;
    s.isVisible = room.options.isVisible;
    s.isPrivate = !room.options.password.empty();
    s.deleteNullProperties = room.options.deleteNullProperties;
    s.lobbyKeys = room.options.lobbyKeys;
    s.props = room.props;
    // Unless the room publishes user ids, a player sees only its own; the others arrive as empty
    // strings.
    for (auto& [actor, m] : room.members)
        s.players.push_back(
            {actor, (room.options.publishUserId || actor == c.actor) ? m.userId : "", m.props});
    for (auto& [view, owner] : room.owners) s.viewOwners.emplace_back(view, owner);
    Send(c.id, proto::MakeMessage(Op::RoomJoined, s));
}

// Expects a connection that is in no room, and propsBytes equal to the encoded size of props. The
// caller sends the snapshot afterwards, so that it already contains the new member.
void RoomServer::AddMember(Conn& c, Room& room, Table props, std::size_t propsBytes) {
    Member m;
    m.conn = c.id;
    // The counter only rises, so a number is not reused within the room: if actor 2 leaves, the
    // next joiner is 3.
    m.actor = room.nextActor++;
    m.userId = c.userId;
    m.props = std::move(props);
    m.propsBytes = propsBytes;
    if (settings_.proveIdentity) {
        // The proven account, never the client's word for it.
        const Table stamp{{kAccountUidKey, Value(c.userId)}};
        // The size must be computed before Apply, because SizeAfter subtracts the old value it
        // still finds in the table.
        m.propsBytes = SizeAfter(m.props, m.propsBytes, stamp, true);
        Apply(m.props, stamp, true);
    }
    c.room = &room;
    c.actor = m.actor;
    // Without its cursor, Pump returns at once for this connection, so no further list pieces go
    // to a player in a room.
    if (c.inLobby) {
        c.inLobby = false;
        c.part->lobby.erase(c.id);
        cursors_.erase(c.id);
    }
    // Tested before the insertion below, so the first member becomes master.
    if (room.members.empty()) room.master = m.actor;
    // Built while m still holds its properties; the next line moves them away.
    proto::PlayerRecord joined{m.actor, room.options.publishUserId ? m.userId : "", m.props};
    room.members.emplace(m.actor, std::move(m));
    Broadcast(room, proto::MakeMessage(Op::PlayerJoined, joined), c.actor);
    MarkDirty(room);
}

// Requires c.room to be set.
void RoomServer::RemoveMember(Conn& c) {
    auto& room = *c.room;
    auto actor = c.actor;
    room.members.erase(actor);
    c.room = nullptr;
    c.actor = 0;
    // Marks by name while the room still exists. If it is destroyed below, PublishDirty no longer
    // finds that name and publishes a removal entry.
    MarkDirty(room);
    if (room.members.empty()) {
        sink_.ReleaseRoom(c.part->appId, c.part->appVersion, room.name);
        lobby_.Release(KeyOf(*c.part), room.name);
        // Destroys the Room, so the reference must not be used after this; the sink and directory
        // releases need its name and therefore come first.
        c.part->rooms.erase(room.name);  // empty-room time to live is 0
        lobby_.AddRooms(-1);
        return;
    }
    // Zero tells the remaining players that the master is unchanged. With actors 1, 2 and 3 and
    // master 1, the departure of 1 sends 2.
    std::int32_t newMaster = 0;
    if (actor == room.master) {
        room.master = room.members.begin()->first;  // lowest remaining actor number
        newMaster = room.master;
    }
    Broadcast(room, proto::MakeMessage(Op::PlayerLeft, proto::PlayerLeft{actor, newMaster}), actor);
}

void RoomServer::Failed(Conn& c, Op op, ErrorCode code, const char* message) {
    Send(c.id, proto::MakeMessage(op, proto::Failed{static_cast<std::int16_t>(code), message}));
}

// The exchange clears the flag as it reads it, so one prepayment covers one request and the next
// is charged normally.
bool RoomServer::Paid(Conn& c, std::size_t received) {
    // Charged on the core that has the connection when the frame comes in, and only there: a join
    // handed to the room's core is not charged twice, and one over the rate is not moved.
    if (std::exchange(c.paid, false)) return true;
    return Charge(c, received, 1);
}

// Every check that can refuse runs before or at ClaimRoom, so a refusal leaves no claimed name in
// the sink and no half-built room. m.name is left intact because CreateClaimed reads it
// afterwards.
void RoomServer::OnCreate(Conn& c, proto::CreateRoom& m) {
    auto fail = [&](ErrorCode code, const char* message) { Failed(c, Op::CreateFailed, code, message); };
    if (c.room) return fail(ErrorCode::AlreadyInRoom, "already in a room");
    if (m.name.empty() || m.name.size() > settings_.maxRoomNameLength)
        return fail(ErrorCode::InvalidRoomName, "invalid room name");
    auto& o = m.options;
    if (o.maxPlayers == 0) o.maxPlayers = settings_.maxPlayersPerRoom;
    if (o.maxPlayers > settings_.maxPlayersPerRoom || o.emptyRoomTtlMs != 0 || o.playerTtlMs != 0 ||
        o.suppressRoomEvents || o.lobbyKeys.size() > settings_.maxLobbyKeys ||
        o.password.size() > settings_.maxPasswordLength)
        return fail(ErrorCode::InvalidOptions, "unsupported room options");
    Table props;
    // Applying to an empty table drops null entries when deletion is on, so they count towards
    // neither the size nor the stored properties.
    Apply(props, o.customRoomProperties, o.deleteNullProperties);
    o.customRoomProperties.clear();
    auto propsBytes = EncodedSize(props);
    Table playerProps;
    Apply(playerProps, m.playerProps, true);
    auto playerBytes = EncodedSize(playerProps);
    if (propsBytes > settings_.maxRoomPropsBytes || playerBytes > settings_.maxPlayerPropsBytes)
        return fail(ErrorCode::PropertiesTooLarge, "properties too large");
    // Only keys listed for the lobby count here: with a limit of 100, a 200-byte value passes
    // under an unlisted key but fails under a listed one.
    if (ListedBytes(o.lobbyKeys, props, nullptr, false) > settings_.maxLobbyPropsBytes)
        return fail(ErrorCode::PropertiesTooLarge, "lobby properties too large");
    if (c.part->rooms.count(m.name)) return fail(ErrorCode::RoomNameTaken, "a room of that name exists");
    // Counted over every core of the process.
    if (lobby_.Rooms() >= settings_.maxRooms) return fail(ErrorCode::ServerLimit, "too many rooms");
    // Another core may have made a room of that name since this connection was sent here.
    if (!sink_.ClaimRoom(c.part->appId, c.part->appVersion, m.name))
        return fail(ErrorCode::RoomNameTaken, "a room of that name exists");

    auto room = std::make_unique<Room>();
    room->name = m.name;
    room->part = c.part;
    room->options = std::move(o);
    room->props = std::move(props);
    room->propsBytes = propsBytes;
    // Taken before the pointer is moved into the map. The Room itself stays at the same address,
    // which the connection's room pointer relies on.
    auto& r = *room;
    c.part->rooms.emplace(r.name, std::move(room));
    lobby_.AddRooms(1);
    AddMember(c, r, std::move(playerProps), playerBytes);
    Send(c.id, proto::MakeEmptyMessage(Op::RoomCreated));
    SendSnapshot(c, r);
}

// Creates at once if Begin already yields a claim; otherwise ResumeClaimed carries on when Poll
// reports it.
void RoomServer::ClaimThenCreate(Conn& c, proto::CreateRoom& m) {
    if (auto claim = claims_.Begin(lobby_, c.id, KeyOf(*c.part), m)) CreateClaimed(c, *claim, m);
}

void RoomServer::CreateClaimed(Conn& c, const LobbyDirectory::Claim& claim, proto::CreateRoom& m) {
    if (claim.state == LobbyDirectory::Claim::State::Elsewhere) {
        if (claim.address.empty())
            return Failed(c, Op::CreateFailed, ErrorCode::RoomNameTaken, "a room of that name exists");
        return SendRedirect(sink_, c.id, Op::CreateFailed, claim.address);
    }
    OnCreate(c, m);
    // OnCreate reports a refusal only to the client, so the room map shows whether it succeeded.
    // With no room under the name, the directory claim is given back; otherwise RemoveMember
    // releases it later.
    if (!c.part->rooms.count(m.name)) lobby_.Release(KeyOf(*c.part), m.name);
}

void RoomServer::ResumeClaimed() {
    for (auto& ready : claims_.Poll(lobby_)) {
        auto it = conns_.find(ready.conn);
        if (it == conns_.end()) continue;
        CreateClaimed(*it->second, ready.claim, ready.create);
        PublishChanges();
        // Replayed only after the create has been answered, so these frames act on its outcome.
        for (auto& frame : ready.held) OnFrame(ready.conn, frame.opcode, frame.body);
    }
}

// A room not found here may be hosted elsewhere, in which case the client is redirected rather
// than refused. Closed and full rooms are turned away before the password check, so such tries do
// not count as wrong passwords.
void RoomServer::OnJoin(Conn& c, proto::JoinRoom& m) {
    auto fail = [&](ErrorCode code, const char* message) { Failed(c, Op::JoinFailed, code, message); };
    if (c.room) return fail(ErrorCode::AlreadyInRoom, "already in a room");
    auto it = c.part->rooms.find(m.name);
    if (it == c.part->rooms.end()) {
        if (auto host = lobby_.HostOf(KeyOf(*c.part), m.name))
            return SendRedirect(sink_, c.id, Op::JoinFailed, *host);
        return fail(ErrorCode::RoomDoesNotExist, "room does not exist");
    }
    auto& room = *it->second;
    if (!room.options.isOpen) return fail(ErrorCode::RoomClosed, "room is closed");
    if (room.members.size() >= room.options.maxPlayers) return fail(ErrorCode::RoomFull, "room is full");
    if (!room.options.password.empty()) {
        using Gate = AddressLimits::PasswordGate;
        // Wrong tries are counted per address and per room, so failures in one room do not hold up
        // joins to another.
        auto key = c.part->appId + '\n' + c.part->appVersion + '\n' + room.name;
        // Asked before comparing, so while the gate is shut even the right password is refused.
        if (limits_.CheckPassword(c.address, key, now_) != Gate::Open)
            return fail(ErrorCode::RateLimited, "too many wrong passwords; try again later");
        if (!SameSecret(room.options.password, m.password)) {
            limits_.PasswordFailed(c.address, key, now_);
            return fail(ErrorCode::WrongPassword, "wrong password");
        }
        limits_.PasswordAccepted(c.address, key);
    }
    Table playerProps;
    Apply(playerProps, m.playerProps, true);
    auto bytes = EncodedSize(playerProps);
    if (bytes > settings_.maxPlayerPropsBytes)
        return fail(ErrorCode::PropertiesTooLarge, "properties too large");
    AddMember(c, room, std::move(playerProps), bytes);
    SendSnapshot(c, room);
}

// Replies RoomLeft even when the connection was in no room, so a repeated leave is harmless.
void RoomServer::OnLeave(Conn& c) {
    if (c.room) RemoveMember(c);
    Send(c.id, proto::MakeEmptyMessage(Op::RoomLeft));
}

}  // namespace platform::rooms
