/*
 * Takes a connection from its arrival to its end and passes its frames to the matching handlers.
 * OnConnected or Adopt enters it in conns_; a new one must then pass OnHello, which ties it to the
 * partition of its application and version, while an adopted one arrives with that done. Drop,
 * Refuse, HandOff and OnDisconnected end in Forget, which gives back the counts and destroys the
 * Conn, so a handler must not touch its Conn afterwards. Advance sets the clock that rate limits
 * and warnings read, and drives revocations, claimed names and lobby flushes.
 */
#include "platform/rooms/RoomServer.h"

#include <algorithm>
#include <utility>

#include "platform/engine/Log.h"
#include "platform/rooms/PeerText.h"
#include "platform/rooms/RoomServerState.h"

namespace platform::rooms {

using engine::Log;
using proto::Op;
using namespace room_state;

// A limit that is not copied here keeps the default of AddressLimitSettings, whatever the server
// settings say.
AddressLimitSettings ServerSettings::addressLimits() const {
    AddressLimitSettings a;
    a.maxConnections = maxConnectionsPerAddress;
    a.opsPerSecond = opsPerSecond;
    a.opsBurst = opsBurst;
    a.bytesPerSecond = bytesPerSecond;
    a.bytesBurst = bytesBurst;
    a.passwordTries = passwordTries;
    a.passwordWindow = passwordWindow;
    a.passwordDelay = passwordDelay;
    a.warningsPerMinute = warningsPerMinute;
    return a;
}

// Relies on the order of the members in the class: settings_ is filled before addressLimits()
// reads it, and the owned objects exist before the references bind to them.
RoomServer::RoomServer(ServerSettings settings, ServerSink& sink)
    : settings_(std::move(settings)),
      sink_(sink),
      ownLobby_(std::make_unique<LocalLobbyDirectory>()),
      lobby_(*ownLobby_),
      ownLimits_(std::make_unique<AddressLimits>(settings_.addressLimits())),
      limits_(*ownLimits_) {
    ReadOpenRpcs();
}

// Leaves ownLobby_ and ownLimits_ null, so code must reach the lobby and the limits through the
// references.
RoomServer::RoomServer(ServerSettings settings, ServerSink& sink, LobbyDirectory& lobby,
                       AddressLimits& limits)
    : settings_(std::move(settings)), sink_(sink), lobby_(lobby), limits_(limits) {
    ReadOpenRpcs();
}

RoomServer::~RoomServer() {
    // Other cores may go on sharing the directory: take this one's rooms and players out of it.
    for (auto& [key, part] : partitions_) {
        std::vector<RoomInfo> gone;
        for (auto& [name, room] : part->rooms) {
            sink_.ReleaseRoom(part->appId, part->appVersion, name);
            RoomInfo info;
            info.name = name;
            info.removedFromList = true;
            gone.push_back(std::move(info));
            lobby_.Release(KeyOf(*part), name);
        }
        lobby_.Publish(KeyOf(*part), gone);
        // The cast comes before the minus because size() is unsigned and negating it directly
        // would wrap around.
        lobby_.AddRooms(-static_cast<std::int64_t>(part->rooms.size()));
    }
    // Only connections past their hello were added to the online count, and only those have a
    // partition to take them from.
    for (auto& [id, c] : conns_)
        if (c->hello) lobby_.AddOnline(KeyOf(*c->part), -1);
}

// Adds up the partitions of this core, so it is no total over the cores that share a lobby.
std::size_t RoomServer::roomCount() const {
    std::size_t n = 0;
    for (auto& [key, part] : partitions_) n += part->rooms.size();
    return n;
}

bool RoomServer::OnConnected(ConnectionId id, const std::string& address) {
    auto conn = std::make_unique<Conn>();
    conn->id = id;
    conn->address = address;
    auto& c = *conn;
    // Stored before the limits are checked, because Refuse works on a stored connection. The size
    // below therefore includes the newcomer: with maxConnections at 10000 the 10000th gets in and
    // the 10001st is refused. In that case the && also skips AddConnection, so nothing is counted
    // for the address.
    conns_[id] = std::move(conn);
    bool counted = conns_.size() <= settings_.maxConnections && limits_.AddConnection(address, now_);
    if (!counted) {
        if (MayWarn(address))
            Log::Warning("Room server refused a connection from {}: connection limit", PeerText(address));
        c.address.clear();  // not counted, so not uncounted when forgotten
        Refuse(c, DisconnectCause::ServerFull, "too many connections");
        return false;
    }
    return true;
}

// Forget can take a member out of a room but does not publish the change, so that is done here.
void RoomServer::OnDisconnected(ConnectionId id) {
    auto it = conns_.find(id);
    if (it == conns_.end()) return;  // already dropped by the core
    Forget(*it->second);
    PublishChanges();
}

// Undoes all that the connection holds: its room seat, pending claim, list cursor, lobby place and
// counts. It destroys c, so callers copy the id first, and it leaves closing or moving the
// connection in the sink to them.
void RoomServer::Forget(Conn& c) {
    if (c.room) RemoveMember(c);
    claims_.Forget(c.id);
    cursors_.erase(c.id);
    if (c.part) {
        c.part->lobby.erase(c.id);
        if (c.hello) lobby_.AddOnline(KeyOf(*c.part), -1);
    }
    // An empty address marks a connection whose count was never taken or has moved to another
    // core.
    if (!c.address.empty()) limits_.RemoveConnection(c.address);
    conns_.erase(c.id);
}

// Closes without telling the client why; the reason goes to the log only. The warning is written
// first because the address is lost with the Conn.
void RoomServer::Drop(ConnectionId id, const char* why) {
    auto it = conns_.find(id);
    if (it == conns_.end()) return;
    if (MayWarn(it->second->address))
        Log::Warning("Room server closes connection {} from {}: {}", id, PeerText(it->second->address), why);
    Forget(*it->second);
    sink_.Close(id);
}

// Tells the client the cause, then closes. The message is sent before Close, which lets earlier
// output go out, and the id is copied because Forget destroys c.
void RoomServer::Refuse(Conn& c, DisconnectCause cause, const std::string& message) {
    auto id = c.id;
    Send(id, proto::MakeMessage(Op::Refuse, proto::Refuse{static_cast<std::int32_t>(cause), message}));
    Forget(c);
    sink_.Close(id);
}

void RoomServer::OnFrame(ConnectionId id, std::uint8_t opcode, std::span<const std::uint8_t> body) {
    auto it = conns_.find(id);
    if (it == conns_.end()) return;
    // While a room name is being claimed, later frames are held instead of handled, so they cannot
    // overtake the create they follow.
    if (claims_.Waiting(id)) {
        if (!claims_.Hold(id, opcode, body)) Drop(id, "too much sent while its room is created");
        return;
    }
    auto op = engine::EnumFromInt<Op>(opcode);
    if (!op) {
        Drop(id, "unknown opcode");
    } else {
        // A body that does not decode throws out of the handler and closes the connection. The
        // handler may already have destroyed the Conn, so from here on only the id is used; Drop
        // looks it up again and does nothing if it is gone.
        try {
            Handle(*it->second, *op, body);
        } catch (const CodecError& e) {
            Drop(id, e.what());
        }
    }
    PublishChanges();
}

void RoomServer::Handle(Conn& c, Op op, std::span<const std::uint8_t> body) {
    if (!c.hello && op != Op::Hello && op != Op::Ping && op != Op::Pong)
        return Drop(c.id, "message before hello");
    switch (op) {
        case Op::Ping: {
            auto ping = proto::DecodeBody<proto::Ping>(body);
            return Send(c.id, proto::MakeMessage(Op::Pong, ping));
        }
        case Op::Pong:
            return;
        case Op::Hello:
            if (c.hello) return Drop(c.id, "second hello");
            return OnHello(c, proto::DecodeBody<proto::HelloWithToken>(body));
        case Op::JoinLobby:
            if (!body.empty()) throw CodecError("unexpected body");
            return OnJoinLobby(c);
        case Op::LeaveLobby:
            if (!body.empty()) throw CodecError("unexpected body");
            // Leaving without being in the lobby changes nothing but is still answered with
            // LobbyLeft.
            if (c.inLobby) {
                c.inLobby = false;
                c.part->lobby.erase(c.id);
                cursors_.erase(c.id);
            }
            return Send(c.id, proto::MakeEmptyMessage(Op::LobbyLeft));
        case Op::CreateRoom: {
            auto m = proto::DecodeBody<proto::CreateRoom>(body);
            // Charged before HandOff, which marks the moved state as paid, so the same frame costs
            // nothing more when the room's core handles it again.
            if (!Paid(c, body.size()))
                return Failed(c, Op::CreateFailed, ErrorCode::RateLimited, "too many operations");
            // When this returns true, c has been destroyed.
            if (HandOff(c, m.name)) return;
            // A claim is made only if the directory is shared and the create could succeed as seen
            // from here. A connection already in a room, or a name already present in this
            // partition, goes straight to OnCreate.
            if (lobby_.Shared() && !c.room && !c.part->rooms.count(m.name)) return ClaimThenCreate(c, m);
            return OnCreate(c, m);
        }
        case Op::JoinRoom: {
            auto m = proto::DecodeBody<proto::JoinRoom>(body);
            if (!Paid(c, body.size()))
                return Failed(c, Op::JoinFailed, ErrorCode::RateLimited, "too many operations");
            if (HandOff(c, m.name)) return;
            return OnJoin(c, m);
        }
        case Op::LeaveRoom:
            proto::DecodeBody<proto::LeaveRoom>(body);
            return OnLeave(c);
        case Op::SetRoomProps: {
            auto m = proto::DecodeBody<proto::SetRoomProps>(body);
            return OnSetRoomProps(c, m, body.size());
        }
        case Op::SetPlayerProps: {
            auto m = proto::DecodeBody<proto::SetPlayerProps>(body);
            return OnSetPlayerProps(c, m, body.size());
        }
        case Op::Rpc:
            return OnRpc(c, proto::DecodeBody<proto::Rpc>(body));
        case Op::TransferOwnership:
            return OnTransfer(c, proto::DecodeBody<proto::TransferOwnership>(body), body.size());
        case Op::RequestOwnership:
            return OnRequestOwnership(c, proto::DecodeBody<proto::RequestOwnership>(body), body.size());
        default:
            return Drop(c.id, "server message sent by a client");
    }
}

// Every check comes before PartitionOf, so a refused hello adds neither a partition nor an online
// count.
void RoomServer::OnHello(Conn& c, const proto::HelloWithToken& hello) {
    const auto& m = hello.hello;
    if (m.protocolVersion != proto::kProtocolVersion)
        return Refuse(c, DisconnectCause::VersionMismatch, "unsupported protocol version");
    if (std::find(settings_.appIds.begin(), settings_.appIds.end(), m.appId) == settings_.appIds.end())
        return Refuse(c, DisconnectCause::InvalidAppId, "unknown application id");
    if (!settings_.appVersions.empty() &&
        std::find(settings_.appVersions.begin(), settings_.appVersions.end(), m.appVersion) ==
            settings_.appVersions.end())
        return Refuse(c, DisconnectCause::VersionMismatch, "unsupported application version");
    if (m.userId.size() > settings_.maxUserIdLength) return Drop(c.id, "user id too long");
    std::string userId = m.userId;
    if (settings_.proveIdentity) {
        auto account = settings_.proveIdentity(hello.idToken);
        if (!account) {
            if (MayWarn(c.address))
                Log::Warning("Room server refused a connection from {}: {} ID token", PeerText(c.address),
                             hello.idToken.empty() ? "no" : "an unknown or expired");
            return Refuse(c, DisconnectCause::InvalidAuthentication,
                          "Não foi possível confirmar a sua conta. Entre novamente e tente outra vez.");
        }
        // An empty claim takes the proven account; any other must be it.
        if (!userId.empty() && userId != *account) {
            if (MayWarn(c.address))
                Log::Warning("Room server refused a connection from {}: its Hello claims another account",
                             PeerText(c.address));
            return Refuse(c, DisconnectCause::InvalidAuthentication,
                          "A identificação enviada não pertence à sua conta.");
        }
        userId = *account;
    }
    auto* part = &PartitionOf(m.appId, m.appVersion);
    c.hello = true;
    c.part = part;
    c.userId = std::move(userId);
    // Counted before Online is read, so that the number in Welcome takes in this connection.
    lobby_.AddOnline(KeyOf(*part), 1);
    Send(c.id, proto::MakeMessage(Op::Welcome, proto::Welcome{lobby_.Online(KeyOf(*part))}));
}

// Creates the partition on first use. It is held by pointer, so the Conn::part pointers stay valid
// while more partitions are added.
RoomServer::Partition& RoomServer::PartitionOf(const std::string& appId, const std::string& appVersion) {
    auto& part = partitions_[{appId, appVersion}];
    if (!part) {
        part = std::make_unique<Partition>();
        part->appId = appId;
        part->appVersion = appVersion;
    }
    return *part;
}

// Returns false when the request is to be handled here. The exchange must stay the first test: it
// clears the arrived flag on the first create or join, so that a later one is checked against the
// sink again.
bool RoomServer::HandOff(Conn& c, const std::string& room) {
    // A connection handed over for this room is at the room's core: asking again could send it on
    // while the homes of new rooms shift.
    if (std::exchange(c.arrived, false) || c.room ||
        !sink_.IsElsewhere(c.part->appId, c.part->appVersion, room))
        return false;
    // Copied out before Forget destroys c. The final true is the paid flag.
    ConnectionState state{c.address, c.part->appId, c.part->appVersion, c.userId, c.rateWarned, true};
    auto id = c.id;
    // The connection stays open, so it stays counted for its address; the room's core takes the
    // count over and gives it back when the connection closes.
    c.address.clear();
    Forget(c);
    sink_.HandOff(id, room, std::move(state));
    return true;
}

// Takes the place of OnConnected and OnHello for a moved connection. The address is not counted
// again and no Welcome is sent, but the online count is raised because Forget lowered it on the
// core it left.
void RoomServer::Adopt(ConnectionId id, ConnectionState state) {
    auto conn = std::make_unique<Conn>();
    auto& c = *conn;
    c.id = id;
    c.address = std::move(state.address);
    c.hello = true;
    c.part = &PartitionOf(state.appId, state.appVersion);
    c.userId = std::move(state.userId);
    c.rateWarned = state.rateWarned;
    c.paid = state.paid;
    c.arrived = true;
    lobby_.AddOnline(KeyOf(*c.part), 1);
    conns_[id] = std::move(conn);
}

void RoomServer::Advance(double now) {
    // Set first, because the steps below may charge or warn against this time.
    now_ = now;
    if (settings_.proveIdentity && settings_.revokedAccounts)
        CloseRevoked(settings_.revokedAccounts(revokedCursor_));
    if (lobby_.Shared()) ResumeClaimed();
    // With an interval of 0.25 and a flush at 10.0, an Advance at 10.2 waits and one at 10.3
    // flushes; the next is then due from 10.55.
    if (now_ - lastLobbyFlush_ >= settings_.lobbyInterval) {
        lastLobbyFlush_ = now_;
        FlushLobby();
    }
}

void RoomServer::CloseRevoked(const std::vector<std::string>& accounts) {
    if (accounts.empty()) return;
    std::set<std::string, std::less<>> revoked(accounts.begin(), accounts.end());
    // Ids are collected first because Refuse erases from conns_, which would break the loop over
    // it. Each id is looked up again before use.
    std::vector<ConnectionId> closing;
    for (auto& [id, c] : conns_)
        if (c->hello && revoked.count(c->userId)) closing.push_back(id);
    for (auto id : closing)
        if (auto it = conns_.find(id); it != conns_.end())
            Refuse(*it->second, DisconnectCause::InvalidAuthentication,
                   "Não foi possível confirmar a sua conta. Entre novamente e tente outra vez.");
    PublishChanges();
}

// The byte cost counts each copy sent: 200 bytes to 3 recipients cost 600. With no recipients they
// still cost 200, so acting alone in a room is not free.
bool RoomServer::Charge(Conn& c, std::size_t bytes, std::size_t recipients) {
    auto cost = static_cast<double>(bytes) * static_cast<double>(std::max<std::size_t>(recipients, 1));
    if (limits_.Take(c.address, now_, 1, cost)) {
        c.rateWarned = false;
        return true;
    }
    // Nothing goes back: an answer per refused operation would let a client measure its bucket.
    if (!c.rateWarned && MayWarn(c.address)) {
        c.rateWarned = true;
        Log::Warning("Room server drops operations of connection {} from {}: rate limit", c.id,
                     PeerText(c.address));
    }
    return false;
}

bool RoomServer::MayWarn(const std::string& address) {
    return limits_.MayWarn(address, now_, "Room server");
}

// Sends one encoded frame to all members but exceptActor, so the cost of encoding does not grow
// with the room.
void RoomServer::Broadcast(const Room& room, const SharedFrame& frame, std::int32_t exceptActor) {
    for (auto& [actor, m] : room.members)
        if (actor != exceptActor) Send(m.conn, frame);
}

}  // namespace platform::rooms
