/*
 * Parks room creates while the lobby directory decides who gets the name. Begin either returns an
 * immediate answer or files the create under a new ticket; Hold then buffers what the connection
 * sends, Forget marks its entry as gone, and Poll hands back answered creates with their held
 * frames. pending_ maps tickets to creates and byConn_ maps live connections to tickets, so a
 * forgotten create stays only in pending_. SendRedirect stands apart from this and uses none of
 * that state.
 */
#include "platform/rooms/NameClaims.h"

#include <atomic>

#include "platform/rooms/Errors.h"
#include "platform/rooms/RoomServer.h"

namespace platform::rooms {

namespace proto {
void Write(ByteWriter& w, const Redirect& m) {
    w.String(m.address);
}
void Read(ByteReader& r, Redirect& m) {
    m.address = r.String();
}
}  // namespace proto

namespace {
// Tickets are unique over every core that shares a directory.
std::atomic<std::uint64_t> nextTicket{0};
// A client waits for RoomJoined before it sends room traffic; keep-alive is all that may come.
constexpr std::size_t kMaxHeldFrames = 32;
constexpr std::size_t kMaxHeldBytes = 16 * 1024;
}  // namespace

std::optional<LobbyDirectory::Claim> NameClaims::Begin(LobbyDirectory& lobby, ConnectionId conn,
                                                       const LobbyDirectory::Key& key,
                                                       const proto::CreateRoom& create) {
    auto ticket = ++nextTicket;
    auto claim = lobby.ClaimName(key, create.name, ticket);
    // An immediate answer leaves no entry behind, so Waiting stays false and Poll never reports
    // this create.
    if (claim.state != LobbyDirectory::Claim::State::Pending) return claim;
    auto& p = pending_[ticket];
    p.conn = conn;
    p.key = key;
    p.create = create;
    byConn_[conn] = ticket;
    return std::nullopt;
}

// Call only while Waiting(conn) is true: at() throws for a connection without an entry.
bool NameClaims::Hold(ConnectionId conn, std::uint8_t opcode, std::span<const std::uint8_t> body) {
    auto& p = pending_.at(byConn_.at(conn));
    // Checked before storing, so a refused frame changes nothing. With 16000 bytes held, a body of
    // 384 still fits and one of 385 does not.
    if (p.held.size() >= kMaxHeldFrames || p.heldBytes + body.size() > kMaxHeldBytes) return false;
    p.heldBytes += body.size();
    p.held.push_back({opcode, Bytes(body.begin(), body.end())});
    return true;
}

void NameClaims::Forget(ConnectionId conn) {
    auto it = byConn_.find(conn);
    if (it == byConn_.end()) return;
    auto& p = pending_.at(it->second);
    // The entry outlives the connection because Poll needs its key and name to release a name
    // granted later.
    p.gone = true;
    p.held.clear();
    byConn_.erase(it);
}

std::vector<NameClaims::Ready> NameClaims::Poll(LobbyDirectory& lobby) {
    std::vector<Ready> ready;
    // The map is ordered by ticket, and tickets only grow, which gives the order of asking;
    // entries still undecided are stepped over.
    for (auto it = pending_.begin(); it != pending_.end();) {
        auto claim = lobby.Claimed(it->first);
        if (!claim) {
            ++it;
            continue;
        }
        auto& p = it->second;
        if (p.gone) {
            if (claim->state == LobbyDirectory::Claim::State::Granted) lobby.Release(p.key, p.create.name);
        } else {
            // Ends the waiting state before the caller replays the held frames.
            byConn_.erase(p.conn);
            ready.push_back({p.conn, std::move(*claim), std::move(p.create), std::move(p.held)});
        }
        it = pending_.erase(it);
    }
    return ready;
}

void SendRedirect(ServerSink& sink, ConnectionId conn, proto::Op failed, const std::string& address) {
    sink.Send(conn, proto::MakeMessage(proto::Op::Redirect, proto::Redirect{address}));
    sink.Send(conn,
              proto::MakeMessage(failed, proto::Failed{static_cast<std::int16_t>(ErrorCode::RoomElsewhere),
                                                       "Esta sala está em outro servidor (" + address +
                                                           "). Atualize o jogo para entrar nela."}));
}

}  // namespace platform::rooms
