#include "platform/rooms/TcpRoomServer.h"

#include <unistd.h>

#include <array>
#include <asio.hpp>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_map>

#include "platform/engine/ExitSignals.h"
#include "platform/engine/Log.h"
#include "platform/engine/MainThreadQueue.h"
#include "platform/engine/World.h"
#include "platform/rooms/KeepAlive.h"
#include "platform/rooms/PeerText.h"
#include "platform/rooms/Protocol.h"
#include "platform/rooms/RoomHomes.h"
#include "platform/rooms/ServerAddress.h"
#include "platform/rooms/SocketStream.h"
#include "platform/rooms/TcpTiming.h"

namespace platform::rooms {

using asio::ip::tcp;
using engine::Log;
using namespace tcp_detail;

// ---------------- server ----------------

namespace {

// A gather write carries at most this much, so a peer that reads at all shows progress within the
// time-out, and one that does not is found out.
constexpr std::size_t kMaxGatherBytes = 256 * 1024;
// The kernel's send buffer per connection (it doubles what is asked). Left to grow on its own it
// takes megabytes, which a peer that never reads keeps full, and while it takes writes the server
// sees progress where there is none. This still carries over a megabyte a second at 100 ms.
constexpr int kSocketSendBuffer = 64 * 1024;

struct Session {
    Session(SocketStream s, ConnectionId i, std::size_t maxFrame, KeepAlive k)
        : stream(std::move(s)), id(i), decoder(maxFrame), keepAlive(k) {}
    SocketStream stream;
    ConnectionId id;
    std::string address;
    FrameDecoder decoder;
    KeepAlive keepAlive;
    std::array<std::uint8_t, 16384> buffer{};
    std::deque<SharedFrame> queued;
    std::size_t queuedBytes = 0;
    double helloBy = 0;     // a connection that has not said hello by then is closed
    double progressAt = 0;  // last time its pending output moved (or began to wait)
    bool welcomed = false;  // its hello was accepted
    bool greeted = false;   // past its TLS handshake and known to the core
    bool writing = false;
    bool dirty = false;    // frames waiting for the end of this loop turn
    bool closing = false;  // the core asked for it and has forgotten the connection
    bool doomed = false;   // dropped by the transport; the core is told when it is killed
    bool dead = false;
    int moveTo = -1;  // being handed to that shard (the core has let it go)
    ConnectionState moving;
    Bytes carry;  // the frame being handled at the hand-off and every byte received after it
};

// A connection on its way to another shard: the socket, what it had yet to write, what it had yet
// to handle.
struct Moving {
    Moving() = default;
    Moving(const Moving&) = delete;
    Moving& operator=(const Moving&) = delete;
    ~Moving() {
        if (fd >= 0) ::close(fd);
    }
    ConnectionId id = 0;
    int fd = -1;
    tcp protocol = tcp::v4();
    std::string address;
    std::deque<SharedFrame> queued;
    std::size_t queuedBytes = 0;
    double progressAt = 0;
    std::optional<KeepAlive> keepAlive;
    std::unique_ptr<TlsEngine> tls;
    Bytes carry;
    ConnectionState state;
};

bool OutOfResources(const std::error_code& ec) {
    // Asio reports these in its own category, which does not compare equal to std::errc.
    if (ec.category() != asio::error::get_system_category() && ec.category() != std::system_category())
        return false;
    auto v = ec.value();
    return v == EMFILE || v == ENFILE || v == ENOBUFS || v == ENOMEM;
}

}  // namespace

struct TcpRoomServer::Impl {
    struct Shard;

    Impl(TcpServerSettings t, ServerSettings c);
    std::size_t HomeOf(const std::string& appId, const std::string& appVersion,
                       const std::string& room) const;
    void Accept();
    void StopAll();

    TcpServerSettings cfg;
    std::size_t maxConnections;
    // Shared with other room servers when the settings give one; this process's own otherwise.
    std::shared_ptr<LobbyDirectory> lobbyShared;
    LobbyDirectory& lobby;
    // Every shard's core counts and limits an address here, so its connections on every thread
    // count together and a reconnect that lands on another thread finds its buckets as it left them.
    AddressLimits limits;
    RoomHomes homes;
    std::vector<std::unique_ptr<Shard>> shards;
    std::optional<tcp::acceptor> acceptor;  // on the first shard
    std::optional<asio::steady_timer> acceptRetry;
    std::vector<std::thread> threads;
    std::size_t nextShard = 0;
    double acceptDelay = 0;
    bool acceptStalled = false;
    std::atomic<ConnectionId> nextId{0};
    std::atomic<std::size_t> open{0};
};

// One event-loop thread: its own core, its rooms and their members' connections.
struct TcpRoomServer::Impl::Shard : ServerSink {
    Shard(Impl& o, std::size_t i, ServerSettings c)
        : owner(o), index(i), timer(io), core(std::move(c), *this, o.lobby, o.limits) {}

    void Send(ConnectionId id, const SharedFrame& frame) override {
        auto it = sessions.find(id);
        if (it != sessions.end()) Enqueue(it->second, frame);
    }

    void Close(ConnectionId id) override {
        auto it = sessions.find(id);
        if (it == sessions.end()) return;
        auto s = it->second;
        s->closing = true;
        if (!s->writing && !s->dirty && s->queued.empty()) Kill(s, false);
    }

    std::size_t Backlog(ConnectionId id) const override {
        auto it = sessions.find(id);
        return it == sessions.end() ? 0 : it->second->queuedBytes;
    }

    bool IsElsewhere(const std::string& appId, const std::string& appVersion,
                     const std::string& room) const override {
        return owner.HomeOf(appId, appVersion, room) != index;
    }

    void HandOff(ConnectionId id, const std::string& room, ConnectionState state) override {
        auto it = sessions.find(id);
        if (it == sessions.end()) return;
        auto& s = it->second;
        s->moveTo = static_cast<int>(owner.HomeOf(state.appId, state.appVersion, room));
        s->moving = std::move(state);
    }

    bool ClaimRoom(const std::string& appId, const std::string& appVersion,
                   const std::string& room) override {
        return owner.homes.Claim(RoomHomes::Key(appId, appVersion, room), index);
    }

    void ReleaseRoom(const std::string& appId, const std::string& appVersion,
                     const std::string& room) override {
        owner.homes.Release(RoomHomes::Key(appId, appVersion, room), index);
    }

    void Enqueue(const std::shared_ptr<Session>& s, const SharedFrame& frame) {
        if (s->dead || s->closing || s->doomed || s->moveTo >= 0) return;
        if (s->queued.empty() && !s->writing) s->progressAt = Now();
        s->queuedBytes += frame->size();
        if (s->queuedBytes > owner.cfg.maxQueuedBytes) {
            // Called from inside the core: tell it later, not while it walks its own lists.
            if (core.MayWarn(s->address))
                Log::Warning("Room server drops connection {} ({}): it does not read its messages", s->id,
                             s->address);
            s->doomed = true;
            asio::post(io, [this, s] { Kill(s, true); });
            return;
        }
        s->queued.push_back(frame);
        MarkDirty(s);
    }

    void MarkDirty(const std::shared_ptr<Session>& s) {
        if (s->writing || s->dirty) return;
        // Written once the handlers that are ready have run, so one write carries every frame that
        // this turn of the loop produced for the session (a broadcast per read would otherwise cost
        // one system call per recipient and frame).
        s->dirty = true;
        dirty.push_back(s);
        if (!flushPosted) {
            flushPosted = true;
            asio::post(io, [this] { FlushDirty(); });
        }
    }

    void FlushDirty() {
        flushPosted = false;
        flushing.swap(dirty);  // both keep their capacity from turn to turn
        for (auto& s : flushing) {
            s->dirty = false;
            if (!s->dead && !s->writing && s->moveTo < 0 && !s->queued.empty()) Write(s);
        }
        flushing.clear();
    }

    void Write(const std::shared_ptr<Session>& s) {
        s->writing = true;
        auto wrote = [this, s](std::error_code ec, std::size_t n, std::size_t) {
            s->writing = false;
            s->queuedBytes -= std::min(s->queuedBytes, n);
            if (s->dead) return;
            if (ec) return Kill(s, !s->closing && s->moveTo < 0);
            s->progressAt = Now();
            if (s->moveTo >= 0) return FinishMove(s);
            if (!s->queued.empty()) return Write(s);
            if (s->closing) return Kill(s, false);
            core.OnDrained(s->id);
        };
        s->stream.AsyncWriteQueued(s->queued, kMaxGatherBytes, std::move(wrote));
    }

    void Kill(const std::shared_ptr<Session>& s, bool tellCore) {
        if (s->dead) return;
        s->dead = true;
        --owner.open;
        if (tellCore && s->greeted) core.OnDisconnected(s->id);
        // Lost on its way to another shard: no core has it, so its address count is given back here.
        if (s->moveTo >= 0) owner.limits.RemoveConnection(s->moving.address);
        s->stream.Close();
        sessions.erase(s->id);
    }

    // A connection the acceptor gave this shard.
    void Admit(tcp::socket socket) {
        auto now = Now();
        auto s = std::make_shared<Session>(SocketStream(std::move(socket), owner.cfg.tls), ++owner.nextId,
                                           owner.cfg.maxFrame,
                                           KeepAlive(owner.cfg.pingInterval, owner.cfg.silenceTimeout, now));
        std::error_code e;
        s->stream.socket().set_option(tcp::no_delay(true), e);
        s->stream.socket().set_option(asio::socket_base::send_buffer_size(kSocketSendBuffer), e);
        auto endpoint = s->stream.socket().remote_endpoint(e);
        s->address = e ? std::string("?") : endpoint.address().to_string();
        // The handshake counts in the time a connection has to say hello.
        s->helloBy = now + owner.cfg.helloTimeout;
        sessions[s->id] = s;
        ++owner.open;
        if (!s->stream.secure()) return Greet(s, now);
        s->stream.AsyncHandshake([this, s](std::error_code ec) {
            if (s->dead) return;
            if (ec) {
                if (core.MayWarn(s->address))
                    Log::Info("Room server closes connection {} ({}): TLS handshake failed: {}", s->id,
                              s->address,
                              PeerText(s->stream.error().empty() ? ec.message() : s->stream.error()));
                return Kill(s, false);
            }
            Greet(s, Now());
        });
    }

    // A connection ready to speak the protocol: it counts on its address from now.
    void Greet(const std::shared_ptr<Session>& s, double now) {
        s->greeted = true;
        core.Advance(now);
        if (owner.open > owner.maxConnections) {
            // The other shards' connections count too, which this core does not see.
            if (core.MayWarn(s->address))
                Log::Warning("Room server refused a connection from {}: connection limit", s->address);
            Enqueue(s,
                    proto::MakeMessage(proto::Op::Refuse,
                                       proto::Refuse{static_cast<std::int32_t>(DisconnectCause::ServerFull),
                                                     "too many connections"}));
            s->closing = true;
            return;
        }
        if (core.OnConnected(s->id, s->address)) Read(s);
    }

    void Read(const std::shared_ptr<Session>& s) {
        s->stream.AsyncReadSome(asio::buffer(s->buffer), [this, s](std::error_code ec, std::size_t n) {
            if (s->dead || s->closing) return;
            if (ec) return Kill(s, true);
            auto now = Now();
            core.Advance(now);
            if (!s->decoder.Feed(std::span(s->buffer.data(), n))) {
                if (core.MayWarn(s->address))
                    Log::Warning("Room server closes connection {} ({}): malformed frame", s->id, s->address);
                return Kill(s, true);
            }
            Consume(s, now);
        });
    }

    // Handles every whole frame received, then reads on (or moves the connection on).
    void Consume(const std::shared_ptr<Session>& s, double now) {
        bool heard = false;
        while (!s->dead && !s->closing && !s->doomed && s->moveTo < 0) {
            auto f = s->decoder.NextView();
            if (!f) break;
            // Only whole frames are a sign of life: a trickle of bytes does not hold a connection.
            heard = true;
            auto op = static_cast<proto::Op>(f->opcode);
            if (op == proto::Op::Ping) {
                // Nothing is answered before hello.
                if (s->welcomed)
                    Enqueue(s, MakeSharedFrame(static_cast<std::uint8_t>(proto::Op::Pong), f->body));
                continue;
            }
            if (op == proto::Op::Pong) continue;
            core.OnFrame(s->id, f->opcode, f->body);
            if (s->moveTo >= 0) {
                s->carry = EncodeFrame(f->opcode, f->body);
                auto rest = s->decoder.TakeBuffered();
                s->carry.insert(s->carry.end(), rest.begin(), rest.end());
            } else if (op == proto::Op::Hello && !s->dead && !s->closing && !s->doomed) {
                s->welcomed = true;
            }
        }
        if (heard) s->keepAlive.Heard(now);
        if (s->dead) return;
        if (s->moveTo >= 0) {
            // Frames already queued for it go along; a write under way finishes here first.
            if (!s->writing) FinishMove(s);
            return;
        }
        if (s->closing || s->doomed) return;
        if (s->decoder.failed()) {
            if (core.MayWarn(s->address))
                Log::Warning("Room server closes connection {} ({}): oversized frame", s->id, s->address);
            return Kill(s, true);
        }
        Read(s);
    }

    void FinishMove(const std::shared_ptr<Session>& s) {
        auto m = std::make_shared<Moving>();
        std::error_code ec;
        m->protocol = s->stream.socket().local_endpoint(ec).protocol();
        if (!ec) m->fd = s->stream.socket().release(ec);
        if (ec) {
            Log::Warning("Room server closes connection {} ({}): cannot move it: {}", s->id, s->address,
                         ec.message());
            return Kill(s, false);
        }
        s->dead = true;
        sessions.erase(s->id);
        m->id = s->id;
        m->address = std::move(s->address);
        m->queued = std::move(s->queued);
        m->queuedBytes = s->queuedBytes;
        m->progressAt = s->progressAt;
        m->keepAlive = s->keepAlive;
        m->carry = std::move(s->carry);
        // Bytes the TLS session decrypted ahead come after those the decoder held.
        auto ahead = s->stream.TakeReadAhead();
        m->carry.insert(m->carry.end(), ahead.begin(), ahead.end());
        m->tls = s->stream.TakeEngine();
        m->state = std::move(s->moving);
        auto& target = *owner.shards[static_cast<std::size_t>(s->moveTo)];
        asio::post(target.io, [&target, m] { target.Arrive(*m); });
    }

    // A connection handed over by another shard: it goes on where it stopped there.
    void Arrive(Moving& m) {
        tcp::socket socket(io);
        std::error_code ec;
        socket.assign(m.protocol, m.fd, ec);
        if (ec) {
            Log::Warning("Room server closes connection {} ({}): cannot adopt it: {}", m.id, m.address,
                         ec.message());
            --owner.open;
            owner.limits.RemoveConnection(m.state.address);
            return;  // ~Moving closes the descriptor
        }
        m.fd = -1;
        auto s = std::make_shared<Session>(SocketStream(std::move(socket), std::move(m.tls), {}), m.id,
                                           owner.cfg.maxFrame, *m.keepAlive);
        s->address = std::move(m.address);
        s->welcomed = s->greeted = true;
        s->queued = std::move(m.queued);
        s->queuedBytes = m.queuedBytes;
        s->progressAt = m.progressAt;
        sessions[s->id] = s;
        auto now = Now();
        core.Advance(now);
        core.Adopt(s->id, std::move(m.state));
        if (!s->queued.empty()) MarkDirty(s);
        if (!s->decoder.Feed(m.carry)) {
            if (core.MayWarn(s->address))
                Log::Warning("Room server closes connection {} ({}): malformed frame", s->id, s->address);
            return Kill(s, true);
        }
        Consume(s, now);
    }

    void Tick() {
        auto& cfg = owner.cfg;
        timer.expires_after(
            Seconds(TickOf(cfg.pingInterval, std::min(cfg.silenceTimeout, cfg.helloTimeout))));
        timer.async_wait([this](std::error_code ec) {
            if (ec) return;
            auto now = Now();
            core.Advance(now);
            std::vector<std::shared_ptr<Session>> all;
            all.reserve(sessions.size());
            for (auto& [id, s] : sessions) all.push_back(s);
            for (auto& s : all) Check(s, now);
            Tick();
        });
    }

    void Check(const std::shared_ptr<Session>& s, double now) {
        if (s->dead || s->moveTo >= 0) return;
        // A server holds thousands of connections: those that are idle keep no TLS record buffers.
        s->stream.ReleaseIdleBuffers();
        auto action = s->keepAlive.Poll(now);
        bool pending = s->writing || !s->queued.empty();
        bool stuck = pending && now - s->progressAt >= owner.cfg.silenceTimeout;
        if (s->closing) {
            // The core has forgotten it; a peer that stops reading would otherwise keep its
            // socket and unsent frames here for as long as it holds the connection open.
            if (action == KeepAlive::Action::TimedOut || stuck) Kill(s, false);
            return;
        }
        if (!s->welcomed && now >= s->helloBy) {
            if (core.MayWarn(s->address))
                Log::Info("Room server drops connection {} ({}): no hello in time", s->id, s->address);
            return Kill(s, true);
        }
        if (stuck) {
            if (core.MayWarn(s->address))
                Log::Info("Room server drops connection {} ({}): it has read nothing past the time-out",
                          s->id, s->address);
            return Kill(s, true);
        }
        switch (action) {
            case KeepAlive::Action::TimedOut:
                if (core.MayWarn(s->address))
                    Log::Info("Room server drops connection {} ({}): silent past the time-out", s->id,
                              s->address);
                Kill(s, true);
                break;
            case KeepAlive::Action::Ping:
                // A peer heard from within the interval is alive; pinging every connection each
                // interval would cost a burst of writes that stalls the whole loop.
                if (s->welcomed && now - s->keepAlive.lastHeard() >= owner.cfg.pingInterval)
                    Enqueue(s, PingFrame());
                break;
            case KeepAlive::Action::None:
                break;
        }
    }

    Impl& owner;
    std::size_t index;
    asio::io_context io{1};  // served by one thread
    asio::steady_timer timer;
    RoomServer core;
    std::unordered_map<ConnectionId, std::shared_ptr<Session>> sessions;
    std::vector<std::shared_ptr<Session>> dirty, flushing;
    bool flushPosted = false;
};

TcpRoomServer::Impl::Impl(TcpServerSettings t, ServerSettings c)
    : cfg(std::move(t)),
      maxConnections(c.maxConnections),
      lobbyShared(cfg.lobby ? cfg.lobby : std::make_shared<LocalLobbyDirectory>()),
      lobby(*lobbyShared),
      limits(c.addressLimits()),
      homes(static_cast<std::size_t>(std::max(1, cfg.threads))) {
    auto n = static_cast<std::size_t>(std::max(1, cfg.threads));
    for (std::size_t i = 0; i < n; ++i) shards.push_back(std::make_unique<Shard>(*this, i, c));
    acceptor.emplace(shards[0]->io);
    acceptRetry.emplace(shards[0]->io);
}

std::size_t TcpRoomServer::Impl::HomeOf(const std::string& appId, const std::string& appVersion,
                                        const std::string& room) const {
    if (shards.size() == 1) return 0;
    return homes.HomeOf(RoomHomes::Key(appId, appVersion, room));
}

void TcpRoomServer::Impl::Accept() {
    auto& target = *shards[nextShard];
    acceptor->async_accept(target.io, [this, &target](std::error_code ec, tcp::socket socket) {
        if (!acceptor->is_open() || ec == asio::error::operation_aborted) return;
        if (ec && OutOfResources(ec)) {
            // The connection waits in the backlog; retrying at once would only spin. Connections
            // already open go on being served meanwhile.
            if (!acceptStalled)
                Log::Warning("Room server cannot accept connections for now: {}; retrying", ec.message());
            acceptStalled = true;
            acceptDelay = std::clamp(acceptDelay * 2, 0.01, 1.0);
            acceptRetry->expires_after(Seconds(acceptDelay));
            acceptRetry->async_wait([this](std::error_code e) {
                if (!e) Accept();
            });
            return;
        }
        if (ec) return Accept();
        if (acceptStalled) {
            Log::Info("Room server accepts connections again");
            acceptStalled = false;
        }
        acceptDelay = 0;
        nextShard = (nextShard + 1) % shards.size();
        asio::post(target.io, [&target, s = std::move(socket)]() mutable { target.Admit(std::move(s)); });
        Accept();
    });
}

void TcpRoomServer::Impl::StopAll() {
    for (auto& s : shards) s->io.stop();
}

TcpRoomServer::TcpRoomServer(TcpServerSettings tcp, ServerSettings core)
    : impl_(std::make_unique<Impl>(std::move(tcp), std::move(core))) {}

TcpRoomServer::~TcpRoomServer() {
    auto& d = *impl_;
    d.StopAll();
    for (auto& t : d.threads)
        if (t.joinable()) t.join();
    // Sessions hold sockets of their shard's io_context; drop them first.
    for (auto& s : d.shards) {
        s->sessions.clear();
        s->dirty.clear();
        s->flushing.clear();
    }
}

void TcpRoomServer::Start() {
    auto& d = *impl_;
    tcp::endpoint endpoint(asio::ip::make_address(d.cfg.bindAddress), d.cfg.port);
    d.acceptor->open(endpoint.protocol());
    d.acceptor->set_option(tcp::acceptor::reuse_address(true));
    d.acceptor->bind(endpoint);
    d.acceptor->listen(asio::socket_base::max_listen_connections);
    d.Accept();
    for (auto& s : d.shards) s->Tick();
}

std::uint16_t TcpRoomServer::port() const {
    return impl_->acceptor->local_endpoint().port();
}

std::size_t TcpRoomServer::threadCount() const {
    return impl_->shards.size();
}

void TcpRoomServer::Run() {
    auto& d = *impl_;
    for (std::size_t i = 1; i < d.shards.size(); ++i)
        d.threads.emplace_back([&io = d.shards[i]->io] {
            engine::ExitSignals::UseAlternateStack();
            io.run();
        });
    d.shards[0]->io.run();
    d.StopAll();
    for (auto& t : d.threads) t.join();
    d.threads.clear();
}

void TcpRoomServer::Stop() {
    impl_->StopAll();
}
}  // namespace platform::rooms
