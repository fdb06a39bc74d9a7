#include "platform/rooms/RoomServer.h"

#include <algorithm>
#include <utility>

#include "platform/engine/Log.h"
#include "platform/rooms/PeerText.h"

namespace platform::rooms {

using engine::Log;
using proto::Op;

struct RoomServer::Room {
    std::string name;
    Partition* part = nullptr;
    RoomOptions options;  // customRoomProperties moved into `props`
    Table props;
    std::size_t propsBytes = 0;
    std::map<std::int32_t, Member> members;  // ordered by actor: the first is the lowest
    std::int32_t nextActor = 1;
    std::int32_t master = 0;
    std::map<std::int32_t, std::int32_t> owners;
};

struct RoomServer::Partition {
    std::string appId, appVersion;
    std::map<std::string, std::unique_ptr<Room>, std::less<>> rooms;
    std::set<ConnectionId> lobby;
    std::set<std::string> dirty;
};

struct RoomServer::Conn {
    ConnectionId id = 0;
    std::string address;
    bool hello = false;
    Partition* part = nullptr;
    std::string userId;
    bool inLobby = false;
    Room* room = nullptr;
    std::int32_t actor = 0;
    bool rateWarned = false;
    bool paid = false;  // the create or join replayed after a hand-off was charged before it
};

namespace {

// The player property that names a proven player's account.
constexpr const char* kAccountUidKey = "AccountUid";

// Applies `changes` to `props` (null deletes when asked) and returns the new encoded size.
std::size_t SizeAfter(const Table& props, std::size_t bytes, const Table& changes, bool deleteNull) {
    for (auto& [k, v] : changes) {
        auto it = props.find(k);
        if (it != props.end()) bytes -= 2 + k.size() + EncodedSize(it->second);
        if (!(deleteNull && v.isNull())) bytes += 2 + k.size() + EncodedSize(v);
    }
    return bytes;
}

void Apply(Table& props, const Table& changes, bool deleteNull) {
    for (auto& [k, v] : changes) {
        if (deleteNull && v.isNull())
            props.erase(k);
        else
            props.insert_or_assign(k, v);
    }
}

proto::Error ErrorOf(ErrorCode code, const char* message, Op op) {
    proto::Error e;
    e.code = static_cast<std::int16_t>(code);
    e.message = message;
    e.op = op;
    return e;
}

// Encoded size of what a room shows in the lobby, with `changes` applied when given.
std::size_t ListedBytes(const std::vector<std::string>& keys, const Table& props, const Table* changes,
                        bool deleteNull) {
    std::size_t bytes = 0;
    for (auto& key : keys) {
        const Value* v = nullptr;
        if (changes) {
            auto c = changes->find(key);
            if (c != changes->end()) {
                if (c->second.isNull() && deleteNull) continue;
                v = &c->second;
            }
        }
        if (!v) {
            auto it = props.find(key);
            if (it == props.end()) continue;
            v = &it->second;
        }
        bytes += 2 + key.size() + EncodedSize(*v);
    }
    return bytes;
}

bool SameSecret(const std::string& a, const std::string& b) {
    // Length and content compared without an early exit on the first difference.
    std::size_t diff = a.size() ^ b.size();
    for (std::size_t i = 0; i < a.size(); ++i)
        diff |= static_cast<std::uint8_t>(a[i]) ^ (i < b.size() ? static_cast<std::uint8_t>(b[i]) : 0);
    return diff == 0;
}

}  // namespace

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

RoomServer::RoomServer(ServerSettings settings, ServerSink& sink)
    : settings_(std::move(settings)),
      sink_(sink),
      ownLobby_(std::make_unique<LocalLobbyDirectory>()),
      lobby_(*ownLobby_),
      ownLimits_(std::make_unique<AddressLimits>(settings_.addressLimits())),
      limits_(*ownLimits_) {
    ReadOpenRpcs();
}

RoomServer::RoomServer(ServerSettings settings, ServerSink& sink, LobbyDirectory& lobby,
                       AddressLimits& limits)
    : settings_(std::move(settings)), sink_(sink), lobby_(lobby), limits_(limits) {
    ReadOpenRpcs();
}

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

RoomServer::~RoomServer() {
    // Other cores may go on sharing the directory: take this one's rooms and players out of it.
    for (auto& [key, part] : partitions_) {
        std::vector<RoomInfo> gone;
        for (auto& [name, room] : part->rooms) {
            RoomInfo info;
            info.name = name;
            info.removedFromList = true;
            gone.push_back(std::move(info));
            lobby_.Release(KeyOf(*part), name);
        }
        lobby_.Publish(KeyOf(*part), gone);
        lobby_.AddRooms(-static_cast<std::int64_t>(part->rooms.size()));
    }
    for (auto& [id, c] : conns_)
        if (c->hello) lobby_.AddOnline(KeyOf(*c->part), -1);
}

LobbyDirectory::Key RoomServer::KeyOf(const Partition& part) {
    return {part.appId, part.appVersion};
}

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

void RoomServer::OnDisconnected(ConnectionId id) {
    auto it = conns_.find(id);
    if (it == conns_.end()) return;  // already dropped by the core
    Forget(*it->second);
    PublishChanges();
}

void RoomServer::Forget(Conn& c) {
    if (c.room) RemoveMember(c);
    claims_.Forget(c.id);
    cursors_.erase(c.id);
    if (c.part) {
        c.part->lobby.erase(c.id);
        if (c.hello) lobby_.AddOnline(KeyOf(*c.part), -1);
    }
    if (!c.address.empty()) limits_.RemoveConnection(c.address);
    conns_.erase(c.id);
}

void RoomServer::Drop(ConnectionId id, const char* why) {
    auto it = conns_.find(id);
    if (it == conns_.end()) return;
    if (MayWarn(it->second->address))
        Log::Warning("Room server closes connection {} from {}: {}", id, PeerText(it->second->address), why);
    Forget(*it->second);
    sink_.Close(id);
}

void RoomServer::Refuse(Conn& c, DisconnectCause cause, const std::string& message) {
    auto id = c.id;
    Send(id, proto::MakeMessage(Op::Refuse, proto::Refuse{static_cast<std::int32_t>(cause), message}));
    Forget(c);
    sink_.Close(id);
}

void RoomServer::OnFrame(ConnectionId id, std::uint8_t opcode, std::span<const std::uint8_t> body) {
    auto it = conns_.find(id);
    if (it == conns_.end()) return;
    if (claims_.Waiting(id)) {
        if (!claims_.Hold(id, opcode, body)) Drop(id, "too much sent while its room is created");
        return;
    }
    auto op = engine::EnumFromInt<Op>(opcode);
    if (!op) {
        Drop(id, "unknown opcode");
    } else {
        try {
            Handle(*it->second, *op, body);
        } catch (const CodecError& e) {
            Drop(id, e.what());
        }
    }
    PublishChanges();
}

void RoomServer::PublishChanges() {
    // The directory is always current, so a full list on any core shows every room at once; lobby
    // members still get the changes gathered per interval.
    for (auto& [key, part] : partitions_) PublishDirty(*part);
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
            if (c.inLobby) {
                c.inLobby = false;
                c.part->lobby.erase(c.id);
                cursors_.erase(c.id);
            }
            return Send(c.id, proto::MakeEmptyMessage(Op::LobbyLeft));
        case Op::CreateRoom: {
            auto m = proto::DecodeBody<proto::CreateRoom>(body);
            if (!Paid(c, body.size()))
                return Failed(c, Op::CreateFailed, ErrorCode::RateLimited, "too many operations");
            if (HandOff(c, m.name)) return;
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
    lobby_.AddOnline(KeyOf(*part), 1);
    Send(c.id, proto::MakeMessage(Op::Welcome, proto::Welcome{lobby_.Online(KeyOf(*part))}));
}

RoomServer::Partition& RoomServer::PartitionOf(const std::string& appId, const std::string& appVersion) {
    auto& part = partitions_[{appId, appVersion}];
    if (!part) {
        part = std::make_unique<Partition>();
        part->appId = appId;
        part->appVersion = appVersion;
    }
    return *part;
}

bool RoomServer::HandOff(Conn& c, const std::string& room) {
    if (c.room || !sink_.IsElsewhere(c.part->appId, c.part->appVersion, room)) return false;
    ConnectionState state{c.address, c.part->appId, c.part->appVersion, c.userId, c.rateWarned, true};
    auto id = c.id;
    // The connection stays open, so it stays counted for its address; the room's core takes the
    // count over and gives it back when the connection closes.
    c.address.clear();
    Forget(c);
    sink_.HandOff(id, room, std::move(state));
    return true;
}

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
    lobby_.AddOnline(KeyOf(*c.part), 1);
    conns_[id] = std::move(conn);
}

RoomInfo RoomServer::InfoOf(const Room& room) const {
    RoomInfo info;
    info.name = room.name;
    info.playerCount = static_cast<std::int32_t>(room.members.size());
    info.maxPlayers = room.options.maxPlayers;
    info.isOpen = room.options.isOpen;
    info.isVisible = room.options.isVisible;
    info.isPrivate = !room.options.password.empty();
    for (auto& key : room.options.lobbyKeys) {
        auto it = room.props.find(key);
        if (it != room.props.end()) info.customProperties.emplace(key, it->second);
    }
    return info;
}

void RoomServer::SendListPiece(Conn& c, bool full, const LobbyDirectory::Page& page) {
    ByteWriter w;
    w.bytes().reserve(kFrameHeaderSize + 16 + page.items.size());
    proto::BeginFrame(w, Op::RoomList);
    w.Bool(full);
    w.ArrayHeader(page.count);
    w.Raw(page.items);
    w.Int32(lobby_.Online(KeyOf(*c.part)));
    Send(c.id, proto::EndFrame(w));
}

void RoomServer::StartList(Conn& c) {
    auto& cursor = cursors_[c.id];
    cursor = ListCursor{};
    cursor.seen = lobby_.Version(KeyOf(*c.part));
}

void RoomServer::Pump(ConnectionId id) {
    // One piece at a time while the receiver keeps up: a long list never sits whole in its queue.
    for (;;) {
        auto cit = cursors_.find(id);
        auto it = conns_.find(id);
        if (cit == cursors_.end() || it == conns_.end()) return;
        if (sink_.Backlog(id) >= settings_.listChunkBytes) return;
        auto& c = *it->second;
        auto& cursor = cit->second;
        auto key = KeyOf(*c.part);
        if (cursor.full) {
            auto page = lobby_.Listed(key, cursor.after, settings_.listChunkBytes);
            bool first = !cursor.started;
            cursor.started = true;
            cursor.after = page.last;
            cursor.full = page.more;
            if (page.count > 0 || first) SendListPiece(c, first, page);
            continue;
        }
        auto page = lobby_.Changes(key, cursor.seen, settings_.listChunkBytes);
        if (!page) {
            // Behind past what the directory remembers: start over with a full list.
            StartList(c);
            continue;
        }
        if (page->count == 0) return;
        cursor.seen = page->version;
        SendListPiece(c, false, *page);
    }
}

void RoomServer::OnDrained(ConnectionId id) {
    if (cursors_.count(id)) Pump(id);
}

void RoomServer::OnJoinLobby(Conn& c) {
    if (c.room) return;  // a member gets no list; the client leaves the room first
    c.inLobby = true;
    c.part->lobby.insert(c.id);
    Send(c.id, proto::MakeEmptyMessage(Op::LobbyJoined));
    StartList(c);
    Pump(c.id);
}

void RoomServer::MarkDirty(Room& room) {
    room.part->dirty.insert(room.name);
}

void RoomServer::PublishDirty(Partition& part) {
    if (part.dirty.empty()) return;
    std::vector<RoomInfo> entries;
    for (auto& name : part.dirty) {
        auto it = part.rooms.find(name);
        if (it != part.rooms.end() && it->second->options.isVisible) {
            entries.push_back(InfoOf(*it->second));
        } else {
            RoomInfo gone;
            gone.name = name;
            gone.removedFromList = true;
            entries.push_back(std::move(gone));
        }
    }
    part.dirty.clear();
    lobby_.Publish(KeyOf(part), entries);
}

void RoomServer::FlushLobby() {
    for (auto& [key, part] : partitions_) {
        PublishDirty(*part);
        // Changes of other cores arrive through the directory too.
        std::vector<ConnectionId> members(part->lobby.begin(), part->lobby.end());
        for (auto id : members) Pump(id);
    }
}

void RoomServer::Advance(double now) {
    now_ = now;
    if (settings_.proveIdentity && settings_.revokedAccounts)
        CloseRevoked(settings_.revokedAccounts(revokedCursor_));
    if (lobby_.Shared()) ResumeClaimed();
    if (now_ - lastLobbyFlush_ >= settings_.lobbyInterval) {
        lastLobbyFlush_ = now_;
        FlushLobby();
    }
}

void RoomServer::CloseRevoked(const std::vector<std::string>& accounts) {
    if (accounts.empty()) return;
    std::set<std::string, std::less<>> revoked(accounts.begin(), accounts.end());
    std::vector<ConnectionId> closing;
    for (auto& [id, c] : conns_)
        if (c->hello && revoked.count(c->userId)) closing.push_back(id);
    for (auto id : closing)
        if (auto it = conns_.find(id); it != conns_.end())
            Refuse(*it->second, DisconnectCause::InvalidAuthentication,
                   "Não foi possível confirmar a sua conta. Entre novamente e tente outra vez.");
    PublishChanges();
}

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
    for (auto& [actor, m] : room.members)
        s.players.push_back(
            {actor, (room.options.publishUserId || actor == c.actor) ? m.userId : "", m.props});
    for (auto& [view, owner] : room.owners) s.viewOwners.emplace_back(view, owner);
    Send(c.id, proto::MakeMessage(Op::RoomJoined, s));
}

void RoomServer::AddMember(Conn& c, Room& room, Table props, std::size_t propsBytes) {
    Member m;
    m.conn = c.id;
    m.actor = room.nextActor++;
    m.userId = c.userId;
    m.props = std::move(props);
    m.propsBytes = propsBytes;
    if (settings_.proveIdentity) {
        // The proven account, never the client's word for it.
        const Table stamp{{kAccountUidKey, Value(c.userId)}};
        m.propsBytes = SizeAfter(m.props, m.propsBytes, stamp, true);
        Apply(m.props, stamp, true);
    }
    c.room = &room;
    c.actor = m.actor;
    if (c.inLobby) {
        c.inLobby = false;
        c.part->lobby.erase(c.id);
        cursors_.erase(c.id);
    }
    if (room.members.empty()) room.master = m.actor;
    proto::PlayerRecord joined{m.actor, room.options.publishUserId ? m.userId : "", m.props};
    room.members.emplace(m.actor, std::move(m));
    Broadcast(room, proto::MakeMessage(Op::PlayerJoined, joined), c.actor);
    MarkDirty(room);
}

void RoomServer::RemoveMember(Conn& c) {
    auto& room = *c.room;
    auto actor = c.actor;
    room.members.erase(actor);
    c.room = nullptr;
    c.actor = 0;
    MarkDirty(room);
    if (room.members.empty()) {
        lobby_.Release(KeyOf(*c.part), room.name);
        c.part->rooms.erase(room.name);  // empty-room time to live is 0
        lobby_.AddRooms(-1);
        return;
    }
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

bool RoomServer::Paid(Conn& c, std::size_t received) {
    // Charged on the core that has the connection when the frame comes in, and only there: a join
    // handed to the room's core is not charged twice, and one over the rate is not moved.
    if (std::exchange(c.paid, false)) return true;
    return Charge(c, received, 1);
}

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
    Apply(props, o.customRoomProperties, o.deleteNullProperties);
    o.customRoomProperties.clear();
    auto propsBytes = EncodedSize(props);
    Table playerProps;
    Apply(playerProps, m.playerProps, true);
    auto playerBytes = EncodedSize(playerProps);
    if (propsBytes > settings_.maxRoomPropsBytes || playerBytes > settings_.maxPlayerPropsBytes)
        return fail(ErrorCode::PropertiesTooLarge, "properties too large");
    if (ListedBytes(o.lobbyKeys, props, nullptr, false) > settings_.maxLobbyPropsBytes)
        return fail(ErrorCode::PropertiesTooLarge, "lobby properties too large");
    if (c.part->rooms.count(m.name)) return fail(ErrorCode::RoomNameTaken, "a room of that name exists");
    // Counted over every core of the process.
    if (lobby_.Rooms() >= settings_.maxRooms) return fail(ErrorCode::ServerLimit, "too many rooms");

    auto room = std::make_unique<Room>();
    room->name = m.name;
    room->part = c.part;
    room->options = std::move(o);
    room->props = std::move(props);
    room->propsBytes = propsBytes;
    auto& r = *room;
    c.part->rooms.emplace(r.name, std::move(room));
    lobby_.AddRooms(1);
    AddMember(c, r, std::move(playerProps), playerBytes);
    Send(c.id, proto::MakeEmptyMessage(Op::RoomCreated));
    SendSnapshot(c, r);
}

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
    if (!c.part->rooms.count(m.name)) lobby_.Release(KeyOf(*c.part), m.name);
}

void RoomServer::ResumeClaimed() {
    for (auto& ready : claims_.Poll(lobby_)) {
        auto it = conns_.find(ready.conn);
        if (it == conns_.end()) continue;
        CreateClaimed(*it->second, ready.claim, ready.create);
        PublishChanges();
        for (auto& frame : ready.held) OnFrame(ready.conn, frame.opcode, frame.body);
    }
}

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
        auto key = c.part->appId + '\n' + c.part->appVersion + '\n' + room.name;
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

void RoomServer::OnLeave(Conn& c) {
    if (c.room) RemoveMember(c);
    Send(c.id, proto::MakeEmptyMessage(Op::RoomLeft));
}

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

void RoomServer::Broadcast(const Room& room, const SharedFrame& frame, std::int32_t exceptActor) {
    for (auto& [actor, m] : room.members)
        if (actor != exceptActor) Send(m.conn, frame);
}

void RoomServer::OnSetRoomProps(Conn& c, proto::SetRoomProps& m, std::size_t received) {
    if (!c.room || !Charge(c, received, c.room->members.size() - 1)) return;
    auto& room = *c.room;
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
    auto bytes = SizeAfter(room.props, room.propsBytes, m.props, room.options.deleteNullProperties);
    if (bytes > settings_.maxRoomPropsBytes)
        return refuse(ErrorCode::PropertiesTooLarge, "room properties too large");
    if (ListedBytes(room.options.lobbyKeys, room.props, &m.props, room.options.deleteNullProperties) >
        settings_.maxLobbyPropsBytes)
        return refuse(ErrorCode::PropertiesTooLarge, "lobby properties too large");
    Apply(room.props, m.props, room.options.deleteNullProperties);
    room.propsBytes = bytes;
    bool listed = (m.isOpen && *m.isOpen != room.options.isOpen) ||
                  (m.isVisible && *m.isVisible != room.options.isVisible);
    if (m.isOpen) room.options.isOpen = *m.isOpen;
    if (m.isVisible) room.options.isVisible = *m.isVisible;
    for (auto& key : room.options.lobbyKeys) listed = listed || m.props.count(key);
    if (listed) MarkDirty(room);
    proto::RoomPropsEvent ev{c.actor, std::move(m.props), m.isOpen, m.isVisible};
    Broadcast(room, proto::MakeMessage(Op::RoomProps, ev), c.actor);
}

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

bool RoomServer::RpcAllowed(const Room& room, std::int32_t actor, std::int32_t viewId,
                            const std::string& method) const {
    if (!settings_.strict || actor == room.master) return true;
    auto it = room.owners.find(viewId);
    if (it != room.owners.end() && it->second == actor) return true;
    return openMethods_.count(method) || openViewMethods_.count({viewId, method});
}

void RoomServer::OnRpc(Conn& c, const proto::Rpc& m) {
    if (m.method.size() > settings_.maxRpcMethodLength || m.args.size() > settings_.maxRpcArgsBytes)
        return Drop(c.id, "call too large");
    if (!c.room) return;
    auto& room = *c.room;
    std::size_t recipients = 0;
    switch (m.target) {
        case proto::RpcTarget::All:
        case proto::RpcTarget::Others:
            recipients = room.members.size() - 1;
            break;
        case proto::RpcTarget::MasterClient:
        case proto::RpcTarget::Actor:
            recipients = 1;
            break;
    }
    if (!Charge(c, kFrameHeaderSize + 16 + m.method.size() + m.args.size(), recipients)) return;
    if (!RpcAllowed(room, c.actor, m.viewId, m.method)) {
        if (MayWarn(c.address))
            Log::Warning("Room server refused call '{}' on view {} from actor {} of room '{}'",
                         PeerText(m.method), m.viewId, c.actor, PeerText(room.name));
        auto e = ErrorOf(ErrorCode::NotAllowed, "call not allowed", Op::Rpc);
        e.viewId = m.viewId;
        return Send(c.id, proto::MakeMessage(Op::Error, e));
    }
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
            if (room.master != c.actor) Send(room.members.at(room.master).conn, frame);
            return;
        case proto::RpcTarget::Actor: {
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
    if (owner == 0) {
        if (it != room.owners.end()) room.owners.erase(it);
    } else if (it != room.owners.end()) {
        it->second = owner;
    } else {
        if (room.owners.size() >= settings_.maxViewsPerRoom)
            return refuse(ErrorCode::ServerLimit, "too many views");
        room.owners.emplace(m.viewId, owner);
    }
    Broadcast(room,
              proto::MakeMessage(Op::Ownership, proto::OwnershipEvent{m.viewId, owner, previous, c.actor}),
              c.actor);
}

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
