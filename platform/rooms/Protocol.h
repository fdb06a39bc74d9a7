#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/engine/Enum.h"
#include "platform/rooms/Codec.h"
#include "platform/rooms/Frame.h"
#include "platform/rooms/RoomOptions.h"

// Messages between the room client and the room server. Each body is a sequence of tagged values
// (the value codec), read back field by field with exact tags; any mismatch or trailing byte makes
// the message malformed.
namespace platform::rooms::proto {

constexpr std::int32_t kProtocolVersion = 1;

VN_ENUM(Op, std::uint8_t,
        // both directions
        Ping = 1, Pong = 2,
        // client to server
        Hello = 10, JoinLobby = 11, LeaveLobby = 12, CreateRoom = 13, JoinRoom = 14, LeaveRoom = 15,
        SetRoomProps = 16, SetPlayerProps = 17, Rpc = 18, TransferOwnership = 19, RequestOwnership = 20,
        // server to client
        Welcome = 64, Refuse = 65, LobbyJoined = 66, LobbyLeft = 67, RoomList = 68, RoomCreated = 69,
        RoomJoined = 70, CreateFailed = 71, JoinFailed = 72, RoomLeft = 73, PlayerJoined = 74,
        PlayerLeft = 75, RoomProps = 76, PlayerProps = 77, RpcEvent = 78, Ownership = 79,
        OwnershipRequested = 80, Error = 81, Redirect = 82)

VN_ENUM(RpcTarget, std::uint8_t, All = 0, Others = 1, MasterClient = 2, Actor = 3)

struct Hello {
    std::int32_t protocolVersion = kProtocolVersion;
    std::string appId, appVersion, region, userId;
};
// A Hello followed by the account's ID token, when the app signs in with a server backend. The
// token goes only when there is one, so without it the message is a plain Hello.
struct HelloWithToken {
    Hello hello;
    std::string idToken;
};
struct Welcome {
    std::int32_t playersOnline = 0;
};
struct Refuse {
    std::int32_t cause = 0;
    std::string message;
};
struct Ping {
    std::int32_t seq = 0;
};
struct CreateRoom {
    std::string name;
    RoomOptions options;
    Table playerProps;
};
struct JoinRoom {
    std::string name;
    std::string password;
    Table playerProps;
};
struct LeaveRoom {
    bool becomeInactive = false;
};
struct SetRoomProps {
    Table props;
    std::optional<bool> isOpen, isVisible;
};
struct SetPlayerProps {
    Table props;
};
struct Rpc {
    std::int32_t viewId = 0;
    std::string method;
    RpcTarget target = RpcTarget::All;
    std::int32_t actor = 0;
    std::span<const std::uint8_t> args;  // one encoded array, checked, not decoded
};
struct TransferOwnership {
    std::int32_t viewId = 0, newOwner = 0;
};
struct RequestOwnership {
    std::int32_t viewId = 0;
};

// The room of a create or join is on another room server: the client may go there (once). The
// CreateFailed or JoinFailed with ErrorCode::RoomElsewhere that follows tells a client that does
// not know this message why it did not get in.
struct Redirect {
    std::string address;  // "host:port"
};
void Write(ByteWriter& w, const Redirect& m);
void Read(ByteReader& r, Redirect& m);

struct RoomList {
    bool full = false;
    std::vector<RoomInfo> entries;
    std::int32_t playersOnline = 0;
};
struct PlayerRecord {
    std::int32_t actor = 0;
    std::string userId;
    Table props;
};
struct RoomJoined {
    std::string name;
    std::int32_t localActor = 0, masterActor = 0;
    std::uint8_t maxPlayers = 0;
    bool isOpen = true, isVisible = true, isPrivate = false, deleteNullProperties = true;
    std::vector<std::string> lobbyKeys;
    Table props;
    std::vector<PlayerRecord> players;
    std::vector<std::pair<std::int32_t, std::int32_t>> viewOwners;
};
struct Failed {
    std::int16_t code = 0;
    std::string message;
};
struct PlayerLeft {
    std::int32_t actor = 0, newMaster = 0;
};
struct RoomPropsEvent {
    std::int32_t sender = 0;
    Table props;
    std::optional<bool> isOpen, isVisible;
};
struct PlayerPropsEvent {
    std::int32_t actor = 0;
    Table props;
};
struct RpcEvent {
    std::int32_t sender = 0, viewId = 0;
    std::string method;
    Array args;
};
struct OwnershipEvent {
    std::int32_t viewId = 0, newOwner = 0, previousOwner = 0, sender = 0;
};
struct OwnershipRequested {
    std::int32_t viewId = 0, requester = 0;
};
// A refused room operation, with the server's values of what was refused so the sender can restore
// the copy it changed at once. A null in `restore` means the key is absent on the server.
struct Error {
    std::int16_t code = 0;
    std::string message;
    Op op = Op::Error;
    Table restore;
    std::optional<bool> isOpen, isVisible;
    std::int32_t viewId = 0, owner = 0;
};

void Write(ByteWriter& w, const Hello& m);
void Write(ByteWriter& w, const HelloWithToken& m);
void Write(ByteWriter& w, const Welcome& m);
void Write(ByteWriter& w, const Refuse& m);
void Write(ByteWriter& w, const Ping& m);
void Write(ByteWriter& w, const CreateRoom& m);
void Write(ByteWriter& w, const JoinRoom& m);
void Write(ByteWriter& w, const LeaveRoom& m);
void Write(ByteWriter& w, const SetRoomProps& m);
void Write(ByteWriter& w, const SetPlayerProps& m);
void Write(ByteWriter& w, const TransferOwnership& m);
void Write(ByteWriter& w, const RequestOwnership& m);
void Write(ByteWriter& w, const RoomList& m);
void Write(ByteWriter& w, const RoomJoined& m);
void Write(ByteWriter& w, const Failed& m);
void Write(ByteWriter& w, const PlayerRecord& m);
void Write(ByteWriter& w, const PlayerLeft& m);
void Write(ByteWriter& w, const RoomPropsEvent& m);
void Write(ByteWriter& w, const PlayerPropsEvent& m);
void Write(ByteWriter& w, const OwnershipEvent& m);
void Write(ByteWriter& w, const OwnershipRequested& m);
void Write(ByteWriter& w, const Error& m);
void WriteRoomInfo(ByteWriter& w, const RoomInfo& info);
// A remote call from a client; `args` are the call's arguments.
void WriteRpc(ByteWriter& w, std::int32_t viewId, const std::string& method, RpcTarget target,
              std::int32_t actor, const Array& args);
// The relayed call; `rawArgs` is the array exactly as the sender encoded it.
void WriteRpcEvent(ByteWriter& w, std::int32_t sender, std::int32_t viewId, const std::string& method,
                   std::span<const std::uint8_t> rawArgs);

void Read(ByteReader& r, Hello& m);
void Read(ByteReader& r, HelloWithToken& m);
void Read(ByteReader& r, Welcome& m);
void Read(ByteReader& r, Refuse& m);
void Read(ByteReader& r, Ping& m);
void Read(ByteReader& r, CreateRoom& m);
void Read(ByteReader& r, JoinRoom& m);
void Read(ByteReader& r, LeaveRoom& m);
void Read(ByteReader& r, SetRoomProps& m);
void Read(ByteReader& r, SetPlayerProps& m);
void Read(ByteReader& r, Rpc& m);
void Read(ByteReader& r, TransferOwnership& m);
void Read(ByteReader& r, RequestOwnership& m);
void Read(ByteReader& r, RoomList& m);
void Read(ByteReader& r, RoomJoined& m);
void Read(ByteReader& r, Failed& m);
void Read(ByteReader& r, PlayerRecord& m);
void Read(ByteReader& r, PlayerLeft& m);
void Read(ByteReader& r, RoomPropsEvent& m);
void Read(ByteReader& r, PlayerPropsEvent& m);
void Read(ByteReader& r, RpcEvent& m);
void Read(ByteReader& r, OwnershipEvent& m);
void Read(ByteReader& r, OwnershipRequested& m);
void Read(ByteReader& r, Error& m);

template <class M>
Bytes EncodeBody(const M& m) {
    ByteWriter w;
    Write(w, m);
    return w.Take();
}

// Decodes a whole body; throws CodecError when it is malformed.
template <class M>
M DecodeBody(std::span<const std::uint8_t> body) {
    ByteReader r(body);
    M m;
    Read(r, m);
    r.ExpectEnd();
    return m;
}

template <class M>
SharedFrame MakeMessage(Op op, const M& m) {
    return MakeSharedFrame(static_cast<std::uint8_t>(op), EncodeBody(m));
}
inline SharedFrame MakeEmptyMessage(Op op) {
    return MakeSharedFrame(static_cast<std::uint8_t>(op), {});
}

// Builds a frame in place: the header first, the body after it, the length patched at the end.
inline void BeginFrame(ByteWriter& w, Op op) {
    w.U32(0);
    w.U8(static_cast<std::uint8_t>(op));
}
inline SharedFrame EndFrame(ByteWriter& w) {
    auto bytes = w.Take();
    auto len = static_cast<std::uint32_t>(bytes.size() - 4);
    bytes[0] = static_cast<std::uint8_t>(len >> 24);
    bytes[1] = static_cast<std::uint8_t>(len >> 16);
    bytes[2] = static_cast<std::uint8_t>(len >> 8);
    bytes[3] = static_cast<std::uint8_t>(len);
    return std::make_shared<const Bytes>(std::move(bytes));
}

}  // namespace platform::rooms::proto
