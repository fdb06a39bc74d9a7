#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/rooms/LobbyDirectory.h"
#include "platform/rooms/Protocol.h"

namespace platform::rooms {

class ServerSink;
using ConnectionId = std::uint64_t;

// Creates that wait for their room name to be claimed across room servers. What a waiting
// connection sends meanwhile is held and replayed after the create, so its order is kept.
class NameClaims {
  public:
    struct Held {
        std::uint8_t opcode = 0;
        Bytes body;
    };
    struct Ready {
        ConnectionId conn = 0;
        LobbyDirectory::Claim claim;
        proto::CreateRoom create;
        std::vector<Held> held;
    };

    // The answer when the directory knows it now; nothing while it is pending.
    std::optional<LobbyDirectory::Claim> Begin(LobbyDirectory& lobby, ConnectionId conn,
                                               const LobbyDirectory::Key& key,
                                               const proto::CreateRoom& create);
    bool Waiting(ConnectionId conn) const { return byConn_.count(conn) != 0; }
    // False when the connection has sent more than a create's wait explains.
    bool Hold(ConnectionId conn, std::uint8_t opcode, std::span<const std::uint8_t> body);
    // The connection is gone: a name granted to it later is given back.
    void Forget(ConnectionId conn);
    // Creates whose claim has been answered, in the order they were asked.
    std::vector<Ready> Poll(LobbyDirectory& lobby);

  private:
    struct Pending {
        ConnectionId conn = 0;
        bool gone = false;
        LobbyDirectory::Key key;
        proto::CreateRoom create;
        std::vector<Held> held;
        std::size_t heldBytes = 0;
    };
    std::map<std::uint64_t, Pending> pending_;
    std::unordered_map<ConnectionId, std::uint64_t> byConn_;
};

// Tells the client that the room of its create or join is on the server at `address`: a Redirect,
// then the failure with ErrorCode::RoomElsewhere for a client that does not follow it.
void SendRedirect(ServerSink& sink, ConnectionId conn, proto::Op failed, const std::string& address);

}  // namespace platform::rooms
