// The room server core fed frames per connection state (fresh, welcomed, in the lobby, a member, the
// master): everything it sends is a well-formed message of its kind, nothing goes to a connection
// it closed, only the master's writes and transfers reach a room's members, every sender it stamps
// is a player of the room, and nothing outlives the connections.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <map>
#include <set>

#include "fuzz/CanonicalValues.h"
#include "fuzz/FuzzCheck.h"
#include "fuzz/Quiet.h"
#include "platform/rooms/Protocol.h"
#include "platform/rooms/RoomServer.h"

using namespace platform::rooms;
namespace proto = platform::rooms::proto;
using proto::Op;

namespace {

template <class M>
M Decoded(std::span<const std::uint8_t> body) {
    try {
        return proto::DecodeBody<M>(body);
    } catch (const CodecError&) {
        FUZZ_CHECK(!"the server sent a malformed message");
    }
    return {};
}

// What one connection has been told, as a client would keep it.
struct Peer {
    bool closed = false;
    std::int32_t master = 0;        // of the room it is in; 0 outside
    std::set<std::int32_t> actors;  // the room's players as announced, itself included
};

struct Sink : ServerSink {
    std::map<ConnectionId, Peer> peers;

    void Send(ConnectionId id, const SharedFrame& frame) override {
        auto& peer = peers[id];
        FUZZ_CHECK(!peer.closed);
        FrameDecoder decoder;
        FUZZ_CHECK(decoder.Feed(*frame));
        auto f = decoder.Next();
        FUZZ_CHECK(f && decoder.buffered() == 0);
        Check(peer, static_cast<Op>(f->opcode), f->body);
    }
    void Close(ConnectionId id) override { peers[id].closed = true; }

    static void Check(Peer& peer, Op op, const Bytes& body) {
        switch (op) {
            case Op::LobbyJoined:
            case Op::LobbyLeft:
            case Op::RoomCreated:
                FUZZ_CHECK(body.empty());
                return;
            case Op::RoomLeft:
                FUZZ_CHECK(body.empty());
                peer.master = 0;
                peer.actors.clear();
                return;
            case Op::Welcome:
                Decoded<proto::Welcome>(body);
                return;
            case Op::Refuse:
                Decoded<proto::Refuse>(body);
                return;
            case Op::Pong:
                Decoded<proto::Ping>(body);
                return;
            case Op::RoomList:
                Decoded<proto::RoomList>(body);
                return;
            case Op::RoomJoined: {
                auto m = Decoded<proto::RoomJoined>(body);
                peer.master = m.masterActor;
                peer.actors = {m.localActor};
                for (auto& p : m.players) peer.actors.insert(p.actor);
                FUZZ_CHECK(peer.actors.count(m.masterActor));
                return;
            }
            case Op::CreateFailed:
            case Op::JoinFailed:
                Decoded<proto::Failed>(body);
                return;
            case Op::PlayerJoined:
                FUZZ_CHECK(peer.actors.insert(Decoded<proto::PlayerRecord>(body).actor).second);
                return;
            case Op::PlayerLeft: {
                auto m = Decoded<proto::PlayerLeft>(body);
                FUZZ_CHECK(peer.actors.erase(m.actor));
                if (m.newMaster != 0) peer.master = m.newMaster;
                FUZZ_CHECK(peer.actors.count(peer.master));
                return;
            }
            case Op::RoomProps:
                // Strict rooms take writes from their master only.
                FUZZ_CHECK(Decoded<proto::RoomPropsEvent>(body).sender == peer.master);
                return;
            // The server stamps who sent what: always a player of the room.
            case Op::PlayerProps:
                FUZZ_CHECK(peer.actors.count(Decoded<proto::PlayerPropsEvent>(body).actor));
                return;
            case Op::RpcEvent:
                FUZZ_CHECK(peer.actors.count(Decoded<proto::RpcEvent>(body).sender));
                return;
            case Op::Ownership: {
                auto m = Decoded<proto::OwnershipEvent>(body);
                FUZZ_CHECK(m.sender == peer.master);  // only the master transfers views
                FUZZ_CHECK(m.newOwner == 0 || peer.actors.count(m.newOwner));
                return;
            }
            case Op::OwnershipRequested:
                Decoded<proto::OwnershipRequested>(body);
                return;
            case Op::Error:
                Decoded<proto::Error>(body);
                return;
            default:
                FUZZ_CHECK(!"the server sent a client's opcode");
        }
    }
};

template <class M>
void Post(RoomServer& server, ConnectionId id, Op op, const M& m) {
    auto body = proto::EncodeBody(m);
    server.OnFrame(id, static_cast<std::uint8_t>(op), body);
}

void Hello(RoomServer& server, ConnectionId id, const char* user) {
    server.OnConnected(id, "10.0.0." + std::to_string(id));
    Post(server, id, Op::Hello, proto::Hello{proto::kProtocolVersion, "app", "4.0", "sa", user});
}

RoomOptions Options() {
    RoomOptions o;
    o.maxPlayers = 4;
    o.lobbyKeys = {"Mode"};
    return o;
}

}  // namespace

FUZZ_QUIET_LOG()

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    ServerSettings settings;
    settings.appIds = {"app"};
    settings.openRpcs = {"RequestSeat"};
    Sink sink;
    RoomServer server(settings, sink);

    // Two helpers, a master (1) and a lobby member (2), and the connection under test (3) in the
    // state the first byte picks.
    constexpr ConnectionId kMaster = 1, kLobby = 2, kSubject = 3;
    Hello(server, kMaster, "master");
    Hello(server, kLobby, "lobby");
    server.OnFrame(kLobby, static_cast<std::uint8_t>(Op::JoinLobby), {});
    auto state = in.ConsumeIntegralInRange<int>(0, 4);
    if (state == 4) {
        Hello(server, kSubject, "subject");
        Post(server, kSubject, Op::CreateRoom, proto::CreateRoom{"r", Options(), {}});
        Post(server, kMaster, Op::JoinRoom, proto::JoinRoom{"r", "", {}});
    } else {
        Post(server, kMaster, Op::CreateRoom, proto::CreateRoom{"r", Options(), {}});
        if (state == 0) server.OnConnected(kSubject, "10.0.0.3");
        if (state >= 1) Hello(server, kSubject, "subject");
        if (state == 2) server.OnFrame(kSubject, static_cast<std::uint8_t>(Op::JoinLobby), {});
        if (state == 3) Post(server, kSubject, Op::JoinRoom, proto::JoinRoom{"r", "", {}});
    }

    std::set<ConnectionId> open = {kMaster, kLobby, kSubject};
    double now = 0;
    while (in.remaining_bytes() > 0) {
        auto who = in.ConsumeIntegralInRange<ConnectionId>(kMaster, kSubject);
        switch (in.ConsumeIntegralInRange<int>(0, 9)) {
            case 0:
                now += in.ConsumeIntegralInRange<int>(0, 200) / 100.0;
                server.Advance(now);
                break;
            case 1:
                if (open.erase(who)) server.OnDisconnected(who);
                break;
            case 2:
                server.OnDrained(who);
                break;
            default: {
                auto opcode = in.ConsumeIntegral<std::uint8_t>();
                auto body = in.ConsumeBytes<std::uint8_t>(in.ConsumeIntegralInRange<std::size_t>(0, 512));
                // The transport stops delivering once the core has closed a connection.
                if (open.count(who) && !sink.peers[who].closed) server.OnFrame(who, opcode, body);
            }
        }
    }
    for (auto id : open) server.OnDisconnected(id);
    FUZZ_CHECK(server.connectionCount() == 0);
    FUZZ_CHECK(server.roomCount() == 0);
    return 0;
}
