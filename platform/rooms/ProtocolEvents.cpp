/*
 * Turns the server's lobby, room, property, call, ownership and error messages into bytes and
 * back. A writer puts the fields out in a fixed order and its reader takes them in that same
 * order: no field names are written, so position alone says what a value is. Adding, dropping or
 * moving a field on one side shifts what the other side reads after it, so both must change
 * together. Lists go out as a count followed by their entries.
 */
#include "platform/rooms/Protocol.h"
#include "platform/rooms/ProtocolFields.h"

// What the server sends about the lobby and the room.
namespace platform::rooms::proto {

// Unlike its reader this is not static, so code elsewhere can encode a single entry with the same
// layout the list uses.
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
// Entries are appended to whatever the message already holds, so pass a fresh one.
void Read(ByteReader& r, RoomList& m) {
    m.full = r.Bool();
    // Grown one read entry at a time: the count alone never sizes an allocation.
    auto n = r.ArrayHeader();
    for (std::uint32_t i = 0; i < n; ++i) ReadRoomInfo(r, m.entries.emplace_back());
    // Comes after the entries, so it is only reached once each of them has been read to its last
    // field.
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
    // Picks the PlayerRecord overload above, so a player inside this message has the same layout
    // as one written by itself.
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
        // Read in a statement of its own because C++ leaves the order of function arguments open:
        // with both reads inside the call, view and owner could come out swapped.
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
    // An unset flag goes out as a null, so the receiver can tell "not changed" from false. Closing
    // the room alone gives false for isOpen and a null for isVisible.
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

// The arguments come already encoded and go into the body as they are. They must form one whole
// encoded array, since the reader below refuses anything else at that position.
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
    // Checked before the value is read, because the result of get<Array>() is dereferenced below
    // without a test of its own.
    if (r.PeekType() != ValueType::Array) throw CodecError("expected argument array");
    auto args = r.Read();
    m.args = std::move(*args.get<Array>());
}

// All four fields are 32-bit integers, so a pair swapped on one side would still decode without an
// error and only name the wrong players.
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

// Every field is written whatever the operation was, which keeps one layout for all errors and
// spares the reader a branch on op.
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
    // By now code and message are already stored in m, so a caller that catches this has a partly
    // filled message.
    if (!op) throw CodecError("unknown operation");
    m.op = *op;
    m.restore = r.Table();
    m.isOpen = OptBool(r);
    m.isVisible = OptBool(r);
    m.viewId = r.Int32();
    m.owner = r.Int32();
}

}  // namespace platform::rooms::proto
