#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/rooms/AddressLimits.h"
#include "platform/rooms/Errors.h"
#include "platform/rooms/Frame.h"
#include "platform/rooms/LobbyDirectory.h"
#include "platform/rooms/NameClaims.h"
#include "platform/rooms/Protocol.h"

namespace platform::rooms {

using ConnectionId = std::uint64_t;

struct ServerSettings {
    std::vector<std::string> appIds;                 // accepted application ids; others are refused
    std::vector<std::string> appVersions = {"4.0"};  // accepted versions; empty accepts any
    // Strict: only the master writes room properties and transfers views, and a non-master calls
    // only views it owns plus `openRpcs`. Permissive lifts these checks (tests only).
    bool strict = true;
    // Calls a non-master may send on views it does not own: "Method" on any view or "viewId:Method".
    std::vector<std::string> openRpcs;
    std::size_t maxConnections = 10000;
    std::size_t maxConnectionsPerAddress = 16;
    std::size_t maxRooms = 5000;
    std::uint8_t maxPlayersPerRoom = 16;
    std::size_t maxRoomNameLength = 64;
    std::size_t maxUserIdLength = 128;
    std::size_t maxPasswordLength = 128;
    std::size_t maxLobbyKeys = 64;
    std::size_t maxRoomPropsBytes = 32 * 1024;
    // What one room may show in the lobby (its listed properties, encoded): every lobby member gets
    // every room's entry, so this bounds the list. The game lists its seat table, about 1.1 KB of
    // JSON for four seats; this leaves room for long names.
    std::size_t maxLobbyPropsBytes = 4096;
    std::size_t maxPlayerPropsBytes = 8 * 1024;
    std::size_t maxViewsPerRoom = 1024;
    // A call's method name and encoded arguments. The game's largest call carries about 150 bytes of
    // arguments and a 28-letter name; a longer call closes the connection.
    std::size_t maxRpcMethodLength = 64;
    std::size_t maxRpcArgsBytes = 1024;
    // Room operations (creates, joins, calls, property writes, transfers) and the bytes they make
    // the server send, per client address (all its connections, and kept across reconnects). An
    // operation over the rate is dropped without an answer; a create or join gets its failure.
    double opsPerSecond = 100;
    double opsBurst = 300;
    double bytesPerSecond = 256 * 1024;
    double bytesBurst = 1024 * 1024;
    // Wrong room passwords per address and room (see AddressLimitSettings).
    std::size_t passwordTries = 5;
    double passwordWindow = 60;
    double passwordDelay = 1;
    // Warnings about one client address written per minute; the rest are counted, not written.
    std::size_t warningsPerMinute = 10;
    double lobbyInterval = 0.25;  // lobby changes are coalesced per room over this many seconds
    std::size_t listChunkBytes = 32 * 1024;
    // With a backend in the same process: the account an ID token of it names while the token is
    // valid. Set, every Hello must carry such a token, and the connection is that account (a Hello
    // claiming another user id is refused). Called on the server's own threads, so it must not block.
    // Empty: the user id is the client's own word (offline rooms, local development).
    std::function<std::optional<std::string>(const std::string& idToken)> proveIdentity;
    // With proveIdentity: the accounts whose tokens the backend revoked (sign-out, disabling,
    // deletion) after `cursor`, which it moves on. Their connections close at the next Advance
    // with InvalidAuthentication. Called on the server's own threads, so it must not block.
    std::function<std::vector<std::string>(std::uint64_t& cursor)> revokedAccounts;

    AddressLimitSettings addressLimits() const;
};

// What a connection takes along when it moves from one core to another (before it is in a room).
// Its counts and buckets stay in the shared AddressLimits, kept by address, and need not move.
struct ConnectionState {
    std::string address;
    std::string appId, appVersion, userId;
    bool rateWarned = false;
    bool paid = false;  // the create or join it is moved with has been charged
};

// What the server core needs from its transport.
class ServerSink {
  public:
    virtual ~ServerSink() = default;
    virtual void Send(ConnectionId connection, const SharedFrame& frame) = 0;
    // Closes after what was sent so far has gone out. The core has already forgotten the connection.
    virtual void Close(ConnectionId connection) = 0;
    // Bytes sent to the connection and not yet written out. Room lists go out a piece at a time
    // while this stays small; the transport calls RoomServer::OnDrained when it has written.
    virtual std::size_t Backlog(ConnectionId) const { return 0; }
    // With several cores (one per thread), true when the room of that name lives on another core.
    virtual bool IsElsewhere(const std::string& /*appId*/, const std::string& /*appVersion*/,
                             const std::string& /*room*/) const {
        return false;
    }
    // The core has let the connection go (after IsElsewhere said so): the transport moves it, with
    // the frame being handled and everything after it, to the room's core, which Adopts it.
    virtual void HandOff(ConnectionId, const std::string& /*room*/, ConnectionState) {}
    // With several cores: this core creates a room of that name (false when another core holds one),
    // and lets its room of that name go when the last player leaves or the core stops.
    virtual bool ClaimRoom(const std::string& /*appId*/, const std::string& /*appVersion*/,
                           const std::string& /*room*/) {
        return true;
    }
    virtual void ReleaseRoom(const std::string& /*appId*/, const std::string& /*appVersion*/,
                             const std::string& /*room*/) {}
};

// The room server's logic without any transport: lobby, rooms, actors, master election, properties,
// call routing, ownership and limits. It is driven by connection events and frames and answers
// through the sink, in processing order, so each recipient sees one ordered stream.
class RoomServer {
  public:
    RoomServer(ServerSettings settings, ServerSink& sink);
    // One of several cores (one per thread) that share one lobby and the per-address limits; both
    // outlive this core.
    RoomServer(ServerSettings settings, ServerSink& sink, LobbyDirectory& lobby, AddressLimits& limits);
    ~RoomServer();
    RoomServer(const RoomServer&) = delete;
    RoomServer& operator=(const RoomServer&) = delete;

    // False when the connection is refused (limits); the refusal has been sent and the sink closes it.
    bool OnConnected(ConnectionId connection, const std::string& address);
    void OnFrame(ConnectionId connection, std::uint8_t opcode, std::span<const std::uint8_t> body);
    void OnDisconnected(ConnectionId connection);
    // The transport has written what was pending for the connection: more of a room list may go.
    void OnDrained(ConnectionId connection);
    // Takes over a connection handed off by another core; the transport replays its frames next.
    void Adopt(ConnectionId connection, ConnectionState state);
    // Moves the server's clock (seconds, any origin): rate limits and coalesced lobby updates.
    void Advance(double now);

    const ServerSettings& settings() const { return settings_; }
    std::size_t connectionCount() const { return conns_.size(); }
    std::size_t roomCount() const;
    // Whether a warning about the address may be written now: a few a minute over every core that
    // shares the limits, then a count of the rest.
    bool MayWarn(const std::string& address);

  private:
    struct Room;
    struct Partition;
    struct Conn;
    struct Member {
        ConnectionId conn = 0;
        std::int32_t actor = 0;
        std::string userId;
        Table props;
        std::size_t propsBytes = 0;
    };

    void ReadOpenRpcs();
    void Handle(Conn& c, proto::Op op, std::span<const std::uint8_t> body);
    void OnHello(Conn& c, const proto::HelloWithToken& m);
    void OnJoinLobby(Conn& c);
    void OnCreate(Conn& c, proto::CreateRoom& m);
    void OnJoin(Conn& c, proto::JoinRoom& m);
    void Failed(Conn& c, proto::Op op, ErrorCode code, const char* message);
    void OnLeave(Conn& c);
    void OnSetRoomProps(Conn& c, proto::SetRoomProps& m, std::size_t bytes);
    void OnSetPlayerProps(Conn& c, proto::SetPlayerProps& m, std::size_t bytes);
    void OnRpc(Conn& c, const proto::Rpc& m);
    void OnTransfer(Conn& c, const proto::TransferOwnership& m, std::size_t bytes);
    void OnRequestOwnership(Conn& c, const proto::RequestOwnership& m, std::size_t bytes);

    // Charges one operation and `bytes` times its recipients to the sender's address. False when the
    // address is over its rate; nothing is sent to the sender about it.
    bool Charge(Conn& c, std::size_t bytes, std::size_t recipients);
    // Charges a create or join, unless it was charged before it was handed over to this core.
    bool Paid(Conn& c, std::size_t received);
    bool RpcAllowed(const Room& room, std::int32_t actor, std::int32_t viewId,
                    const std::string& method) const;
    void AddMember(Conn& c, Room& room, Table props, std::size_t propsBytes);
    void CloseRevoked(const std::vector<std::string>& accounts);
    void RemoveMember(Conn& c);
    void SendSnapshot(Conn& c, const Room& room);
    void Refuse(Conn& c, DisconnectCause cause, const std::string& message);
    void Drop(ConnectionId id, const char* why);
    void Forget(Conn& c);
    void Send(ConnectionId id, const SharedFrame& frame) { sink_.Send(id, frame); }
    void Broadcast(const Room& room, const SharedFrame& frame, std::int32_t exceptActor);
    void MarkDirty(Room& room);
    RoomInfo InfoOf(const Room& room) const;
    // Lobby members get the list from the shared directory, a piece at a time as they read.
    struct ListCursor {
        bool full = true;        // a full list is still going out
        bool started = false;    // its first piece (the one that says "full") has gone
        std::string after;       // last name sent of the full list
        std::uint64_t seen = 0;  // directory changes seen
    };
    static LobbyDirectory::Key KeyOf(const Partition& part);
    void StartList(Conn& c);
    void Pump(ConnectionId id);
    void SendListPiece(Conn& c, bool full, const LobbyDirectory::Page& page);
    void PublishDirty(Partition& part);
    void PublishChanges();
    void FlushLobby();
    Partition& PartitionOf(const std::string& appId, const std::string& appVersion);
    bool HandOff(Conn& c, const std::string& room);
    // Over several room servers a name is claimed before its room is created.
    void ClaimThenCreate(Conn& c, proto::CreateRoom& m);
    void CreateClaimed(Conn& c, const LobbyDirectory::Claim& claim, proto::CreateRoom& m);
    void ResumeClaimed();

    ServerSettings settings_;
    ServerSink& sink_;
    std::unique_ptr<LobbyDirectory> ownLobby_;
    LobbyDirectory& lobby_;
    std::unique_ptr<AddressLimits> ownLimits_;
    AddressLimits& limits_;
    std::unordered_map<ConnectionId, ListCursor> cursors_;
    std::map<std::pair<std::string, std::string>, std::unique_ptr<Partition>> partitions_;
    std::unordered_map<ConnectionId, std::unique_ptr<Conn>> conns_;
    std::set<std::string> openMethods_;
    std::set<std::pair<std::int32_t, std::string>> openViewMethods_;
    double now_ = 0;
    double lastLobbyFlush_ = -1e9;
    std::uint64_t revokedCursor_ = 0;
    NameClaims claims_;
};

}  // namespace platform::rooms
