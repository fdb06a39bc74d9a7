#include "platform/rooms/Protocol.h"

namespace platform::rooms::proto {

namespace {

void OptBool(ByteWriter& w, const std::optional<bool>& b) {
    if (b)
        w.Bool(*b);
    else
        w.Null();
}

std::optional<bool> OptBool(ByteReader& r) {
    if (r.PeekType() == ValueType::Null) {
        r.U8();
        return std::nullopt;
    }
    return r.Bool();
}

void Strings(ByteWriter& w, const std::vector<std::string>& list) {
    w.ArrayHeader(static_cast<std::uint32_t>(list.size()));
    for (auto& s : list) w.String(s);
}

std::vector<std::string> Strings(ByteReader& r) {
    std::vector<std::string> out;
    auto n = r.ArrayHeader();
    for (std::uint32_t i = 0; i < n; ++i) out.push_back(r.String());
    return out;
}

}  // namespace

void Write(ByteWriter& w, const Hello& m) {
    w.Int32(m.protocolVersion);
    w.String(m.appId);
    w.String(m.appVersion);
    w.String(m.region);
    w.String(m.userId);
}
void Read(ByteReader& r, Hello& m) {
    m.protocolVersion = r.Int32();
    m.appId = r.String();
    m.appVersion = r.String();
    m.region = r.String();
    m.userId = r.String();
}

void Write(ByteWriter& w, const HelloWithToken& m) {
    Write(w, m.hello);
    if (!m.idToken.empty()) w.String(m.idToken);
}
void Read(ByteReader& r, HelloWithToken& m) {
    Read(r, m.hello);
    if (!r.AtEnd()) m.idToken = r.String();
}

void Write(ByteWriter& w, const Welcome& m) {
    w.Int32(m.playersOnline);
}
void Read(ByteReader& r, Welcome& m) {
    m.playersOnline = r.Int32();
}

void Write(ByteWriter& w, const Refuse& m) {
    w.Int32(m.cause);
    w.String(m.message);
}
void Read(ByteReader& r, Refuse& m) {
    m.cause = r.Int32();
    m.message = r.String();
}

void Write(ByteWriter& w, const Ping& m) {
    w.Int32(m.seq);
}
void Read(ByteReader& r, Ping& m) {
    m.seq = r.Int32();
}

static void WriteOptions(ByteWriter& w, const RoomOptions& o) {
    w.Byte(o.maxPlayers);
    w.Bool(o.isOpen);
    w.Bool(o.isVisible);
    w.Table(o.customRoomProperties);
    Strings(w, o.lobbyKeys);
    w.Bool(o.publishUserId);
    w.Bool(o.suppressRoomEvents);
    w.Int32(o.emptyRoomTtlMs);
    w.Int32(o.playerTtlMs);
    w.Bool(o.deleteNullProperties);
    w.String(o.password);
}
static void ReadOptions(ByteReader& r, RoomOptions& o) {
    o.maxPlayers = r.Byte();
    o.isOpen = r.Bool();
    o.isVisible = r.Bool();
    o.customRoomProperties = r.Table();
    o.lobbyKeys = Strings(r);
    o.publishUserId = r.Bool();
    o.suppressRoomEvents = r.Bool();
    o.emptyRoomTtlMs = r.Int32();
    o.playerTtlMs = r.Int32();
    o.deleteNullProperties = r.Bool();
    o.password = r.String();
}

void Write(ByteWriter& w, const CreateRoom& m) {
    w.String(m.name);
    WriteOptions(w, m.options);
    w.Table(m.playerProps);
}
void Read(ByteReader& r, CreateRoom& m) {
    m.name = r.String();
    ReadOptions(r, m.options);
    m.playerProps = r.Table();
}

void Write(ByteWriter& w, const JoinRoom& m) {
    w.String(m.name);
    w.String(m.password);
    w.Table(m.playerProps);
}
void Read(ByteReader& r, JoinRoom& m) {
    m.name = r.String();
    m.password = r.String();
    m.playerProps = r.Table();
}

void Write(ByteWriter& w, const LeaveRoom& m) {
    w.Bool(m.becomeInactive);
}
void Read(ByteReader& r, LeaveRoom& m) {
    m.becomeInactive = r.Bool();
}

void Write(ByteWriter& w, const SetRoomProps& m) {
    w.Table(m.props);
    OptBool(w, m.isOpen);
    OptBool(w, m.isVisible);
}
void Read(ByteReader& r, SetRoomProps& m) {
    m.props = r.Table();
    m.isOpen = OptBool(r);
    m.isVisible = OptBool(r);
}

void Write(ByteWriter& w, const SetPlayerProps& m) {
    w.Table(m.props);
}
void Read(ByteReader& r, SetPlayerProps& m) {
    m.props = r.Table();
}

void WriteRpc(ByteWriter& w, std::int32_t viewId, const std::string& method, RpcTarget target,
              std::int32_t actor, const Array& args) {
    w.Int32(viewId);
    w.String(method);
    w.Byte(static_cast<std::uint8_t>(target));
    w.Int32(actor);
    w.ArrayHeader(static_cast<std::uint32_t>(args.size()));
    for (auto& a : args) w.Write(a);
}
void Read(ByteReader& r, Rpc& m) {
    m.viewId = r.Int32();
    m.method = r.String();
    auto target = engine::EnumFromInt<RpcTarget>(r.Byte());
    if (!target) throw CodecError("unknown call target");
    m.target = *target;
    m.actor = r.Int32();
    if (r.PeekType() != ValueType::Array) throw CodecError("expected argument array");
    m.args = r.ReadRawValue();
}

void Write(ByteWriter& w, const TransferOwnership& m) {
    w.Int32(m.viewId);
    w.Int32(m.newOwner);
}
void Read(ByteReader& r, TransferOwnership& m) {
    m.viewId = r.Int32();
    m.newOwner = r.Int32();
}

void Write(ByteWriter& w, const RequestOwnership& m) {
    w.Int32(m.viewId);
}
void Read(ByteReader& r, RequestOwnership& m) {
    m.viewId = r.Int32();
}

void WriteRoomInfo(ByteWriter& w, const RoomInfo& e) {
    w.String(e.name);
    w.Int32(e.playerCount);
    w.Byte(e.maxPlayers);
    w.Bool(e.isOpen);
    w.Bool(e.isVisible);
    w.Bool(e.isPrivate);
    w.Bool(e.removedFromList);
    w.Table(e.customProperties);
}
static void ReadRoomInfo(ByteReader& r, RoomInfo& e) {
    e.name = r.String();
    e.playerCount = r.Int32();
    e.maxPlayers = r.Byte();
    e.isOpen = r.Bool();
    e.isVisible = r.Bool();
    e.isPrivate = r.Bool();
    e.removedFromList = r.Bool();
    e.customProperties = r.Table();
}

void Write(ByteWriter& w, const RoomList& m) {
    w.Bool(m.full);
    w.ArrayHeader(static_cast<std::uint32_t>(m.entries.size()));
    for (auto& e : m.entries) WriteRoomInfo(w, e);
    w.Int32(m.playersOnline);
}
void Read(ByteReader& r, RoomList& m) {
    m.full = r.Bool();
    // Grown one read entry at a time: the count alone never sizes an allocation.
    auto n = r.ArrayHeader();
    for (std::uint32_t i = 0; i < n; ++i) ReadRoomInfo(r, m.entries.emplace_back());
    m.playersOnline = r.Int32();
}

void Write(ByteWriter& w, const PlayerRecord& m) {
    w.Int32(m.actor);
    w.String(m.userId);
    w.Table(m.props);
}
void Read(ByteReader& r, PlayerRecord& m) {
    m.actor = r.Int32();
    m.userId = r.String();
    m.props = r.Table();
}

void Write(ByteWriter& w, const RoomJoined& m) {
    w.String(m.name);
    w.Int32(m.localActor);
    w.Int32(m.masterActor);
    w.Byte(m.maxPlayers);
    w.Bool(m.isOpen);
    w.Bool(m.isVisible);
    w.Bool(m.isPrivate);
    w.Bool(m.deleteNullProperties);
    Strings(w, m.lobbyKeys);
    w.Table(m.props);
    w.ArrayHeader(static_cast<std::uint32_t>(m.players.size()));
    for (auto& p : m.players) Write(w, p);
    w.ArrayHeader(static_cast<std::uint32_t>(m.viewOwners.size()));
    for (auto& [view, owner] : m.viewOwners) {
        w.Int32(view);
        w.Int32(owner);
    }
}
void Read(ByteReader& r, RoomJoined& m) {
    m.name = r.String();
    m.localActor = r.Int32();
    m.masterActor = r.Int32();
    m.maxPlayers = r.Byte();
    m.isOpen = r.Bool();
    m.isVisible = r.Bool();
    m.isPrivate = r.Bool();
    m.deleteNullProperties = r.Bool();
    m.lobbyKeys = Strings(r);
    m.props = r.Table();
    auto n = r.ArrayHeader();
    for (std::uint32_t i = 0; i < n; ++i) Read(r, m.players.emplace_back());
    auto v = r.ArrayHeader();
    for (std::uint32_t i = 0; i < v; ++i) {
        auto view = r.Int32();
        m.viewOwners.emplace_back(view, r.Int32());
    }
}

void Write(ByteWriter& w, const Failed& m) {
    w.Int16(m.code);
    w.String(m.message);
}
void Read(ByteReader& r, Failed& m) {
    m.code = r.Int16();
    m.message = r.String();
}

void Write(ByteWriter& w, const PlayerLeft& m) {
    w.Int32(m.actor);
    w.Int32(m.newMaster);
}
void Read(ByteReader& r, PlayerLeft& m) {
    m.actor = r.Int32();
    m.newMaster = r.Int32();
}

void Write(ByteWriter& w, const RoomPropsEvent& m) {
    w.Int32(m.sender);
    w.Table(m.props);
    OptBool(w, m.isOpen);
    OptBool(w, m.isVisible);
}
void Read(ByteReader& r, RoomPropsEvent& m) {
    m.sender = r.Int32();
    m.props = r.Table();
    m.isOpen = OptBool(r);
    m.isVisible = OptBool(r);
}

void Write(ByteWriter& w, const PlayerPropsEvent& m) {
    w.Int32(m.actor);
    w.Table(m.props);
}
void Read(ByteReader& r, PlayerPropsEvent& m) {
    m.actor = r.Int32();
    m.props = r.Table();
}

void WriteRpcEvent(ByteWriter& w, std::int32_t sender, std::int32_t viewId, const std::string& method,
                   std::span<const std::uint8_t> rawArgs) {
    w.Int32(sender);
    w.Int32(viewId);
    w.String(method);
    w.Raw(rawArgs);
}
void Read(ByteReader& r, RpcEvent& m) {
    m.sender = r.Int32();
    m.viewId = r.Int32();
    m.method = r.String();
    if (r.PeekType() != ValueType::Array) throw CodecError("expected argument array");
    auto args = r.Read();
    m.args = std::move(*args.get<Array>());
}

void Write(ByteWriter& w, const OwnershipEvent& m) {
    w.Int32(m.viewId);
    w.Int32(m.newOwner);
    w.Int32(m.previousOwner);
    w.Int32(m.sender);
}
void Read(ByteReader& r, OwnershipEvent& m) {
    m.viewId = r.Int32();
    m.newOwner = r.Int32();
    m.previousOwner = r.Int32();
    m.sender = r.Int32();
}

void Write(ByteWriter& w, const OwnershipRequested& m) {
    w.Int32(m.viewId);
    w.Int32(m.requester);
}
void Read(ByteReader& r, OwnershipRequested& m) {
    m.viewId = r.Int32();
    m.requester = r.Int32();
}

void Write(ByteWriter& w, const Error& m) {
    w.Int16(m.code);
    w.String(m.message);
    w.Byte(static_cast<std::uint8_t>(m.op));
    w.Table(m.restore);
    OptBool(w, m.isOpen);
    OptBool(w, m.isVisible);
    w.Int32(m.viewId);
    w.Int32(m.owner);
}
void Read(ByteReader& r, Error& m) {
    m.code = r.Int16();
    m.message = r.String();
    auto op = engine::EnumFromInt<Op>(r.Byte());
    if (!op) throw CodecError("unknown operation");
    m.op = *op;
    m.restore = r.Table();
    m.isOpen = OptBool(r);
    m.isVisible = OptBool(r);
    m.viewId = r.Int32();
    m.owner = r.Int32();
}

}  // namespace platform::rooms::proto
