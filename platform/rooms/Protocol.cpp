/*
 * Turns message structs into body bytes and back, mostly for what clients send, plus Welcome and
 * Refuse. Values carry type tags but no field names, so each Write and its Read must visit the
 * same fields in the same order. DecodeBody runs a Read and then rejects leftover bytes, which
 * makes an extra field an error. Remote calls are uneven: WriteRpc takes loose arguments and
 * encodes them, while the Read for Rpc leaves them encoded.
 */
#include "platform/rooms/Protocol.h"
#include "platform/rooms/ProtocolFields.h"

namespace platform::rooms::proto {

void Write(ByteWriter& w, const Hello& m) {
    w.Int32(m.protocolVersion);
    w.String(m.appId);
    w.String(m.appVersion);
    w.String(m.region);
    w.String(m.userId);
}
void Read(ByteReader& r, Hello& m) {
    // Any version is accepted here; comparing it with kProtocolVersion is left to the caller.
    m.protocolVersion = r.Int32();
    m.appId = r.String();
    m.appVersion = r.String();
    m.region = r.String();
    m.userId = r.String();
}

void Write(ByteWriter& w, const HelloWithToken& m) {
    Write(w, m.hello);
    // Nothing may be written after the token, because the reader knows of it only by bytes being
    // left over.
    if (!m.idToken.empty()) w.String(m.idToken);
}
void Read(ByteReader& r, HelloWithToken& m) {
    Read(r, m.hello);
    // A plain Hello ends here, leaving idToken empty in a fresh message.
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

// Sits inside CreateRoom's body between the name and the player's properties, so a field added or
// moved here must change in ReadOptions at the same place.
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
    // Goes through OptBool even when unset, so the reader can tell an unset flag from false.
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
    // The header and the values after it form one encoded array, which the reader takes as a
    // single raw value. Two arguments give a header of 2 and then two values.
    w.ArrayHeader(static_cast<std::uint32_t>(args.size()));
    for (auto& a : args) w.Write(a);
}
void Read(ByteReader& r, Rpc& m) {
    m.viewId = r.Int32();
    m.method = r.String();
    auto target = engine::EnumFromInt<RpcTarget>(r.Byte());
    // RpcTarget ends at 3, so a byte of 4 makes the whole message malformed.
    if (!target) throw CodecError("unknown call target");
    m.target = *target;
    m.actor = r.Int32();
    // Only peeks at the type, so the array header is still there for ReadRawValue and the raw
    // bytes can be relayed as one complete array.
    if (r.PeekType() != ValueType::Array) throw CodecError("expected argument array");
    // args is a span and owns nothing: the buffer it points into must outlive the message.
    m.args = r.ReadRawValue();
}

// The new owner's number travels as given; neither function checks it against the players of a
// room.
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

}  // namespace platform::rooms::proto
