#include "platform/backend/BackendTcpServer.h"

#include <unistd.h>

#include <array>
#include <asio.hpp>
#include <atomic>
#include <future>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>
#include <unordered_map>

#include "platform/backend/BackendAdminDoor.h"
#include "platform/engine/ExitSignals.h"
#include "platform/engine/Log.h"
#include "platform/rooms/KeepAlive.h"
#include "platform/rooms/PeerText.h"
#include "platform/rooms/SocketStream.h"

namespace platform::backend {
namespace {
using asio::ip::tcp;
using engine::Log;
using rooms::AddressLimits;
using rooms::PeerText;
using ConnectionId = BackendServer::ConnectionId;
using Held = AddressLimits::Held;
// A gather write carries at most this much, so a large answer leaves in pieces as the client reads.
constexpr std::size_t kMaxGatherBytes = 256 * 1024;
// The kernel's send buffer per connection (it doubles what is asked): left to grow, it takes
// megabytes that a peer that never reads keeps full.
constexpr int kSocketSendBuffer = 64 * 1024;
constexpr std::size_t kReadBuffer = 16384;
// A decoder that has held a frame larger than this gives its memory back once it is empty.
constexpr std::size_t kSmallFrame = 64 * 1024;

double SteadyNow() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

struct Session {
    Session(rooms::SocketStream s, ConnectionId i, double interval, double timeout)
        : stream(std::move(s)), id(i), decoder(wire::kMaxFrame), keepAlive(interval, timeout, SteadyNow()) {}
    rooms::SocketStream stream;
    ConnectionId id;
    std::string address;
    rooms::FrameDecoder decoder;
    rooms::KeepAlive keepAlive;
    std::array<std::uint8_t, kReadBuffer> buffer{};
    std::deque<rooms::SharedFrame> queued;
    std::size_t queuedBytes = 0;
    bool writing = false;
    std::deque<std::size_t> pending;  // sizes of the requests read and not yet answered, in order
    std::size_t pendingBytes = 0;
    std::size_t partialBytes = 0;  // of the unfinished frame, counted on the address
    double frameStarted = -1;      // when the unfinished frame began (or reading resumed); -1: none
    bool paused = false;           // reading waits (see MayRead)
    bool handshaking = false;      // in its TLS handshake, not yet known to the core
    bool closing = false;
    bool dead = false;
};

std::uint8_t OpcodeOf(const rooms::SharedFrame& frame) {
    return frame->size() >= rooms::kFrameHeaderSize ? (*frame)[4] : 0;
}
}  // namespace

std::size_t BackendConnectionMemory() {
    // The largest unfinished frame (the decoder's buffer may hold twice its bytes while it grows),
    // the read buffer, and what the kernel keeps for the socket.
    return 2 * wire::kMaxFrame + kReadBuffer + 4 * static_cast<std::size_t>(kSocketSendBuffer);
}

struct BackendTcpServer::Impl {
    Impl(BackendTcpSettings t, BackendServerSettings c)
        : acceptor(io), timer(io), throttleTimer(io), cfg(std::move(t)) {
        // The buckets are kept on the core's clock, which the core charges requests on.
        clock = c.clock ? c.clock : SteadyNow;
        if (!c.addressLimits) {
            rooms::AddressLimitSettings l;
            l.maxConnections = cfg.maxConnectionsPerAddress;
            l.opsPerSecond = c.opsPerSecond;
            l.opsBurst = c.opsBurst;
            l.bytesPerSecond = cfg.bytesPerSecond;
            l.bytesBurst = cfg.bytesBurst;
            c.addressLimits = std::make_shared<AddressLimits>(l);
        }
        limits = c.addressLimits;
        c.transportPacesRequests = true;
        BackendServer::Outlet outlet;
        // Called on the store thread; the sockets belong to the I/O thread.
        outlet.send = [this](ConnectionId id, rooms::SharedFrame frame) {
            // Charged here, as the answer is made: the requests behind it meet the debt at once.
            if (auto address = AddressOf(id))
                limits->Charge(*address, clock(), static_cast<double>(frame->size()));
            asio::post(io, [this, id, frame = std::move(frame)] { Send(id, frame); });
        };
        outlet.close = [this](ConnectionId id) { asio::post(io, [this, id] { Close(id); }); };
        // From the password worker; once stopping, its late results are dropped.
        outlet.post = [this](std::function<void()> job) {
            std::lock_guard lock(postMutex);
            if (posting) store->Run(std::move(job));
        };
        core = std::make_unique<BackendServer>(std::move(c), std::move(outlet));
    }

    std::optional<std::string> AddressOf(ConnectionId id) {
        std::lock_guard lock(addressMutex);
        auto it = addressOf.find(id);
        if (it == addressOf.end()) return std::nullopt;
        return it->second;
    }

    bool MayWarn(const std::string& address) { return limits->MayWarn(address, clock(), "backend server"); }

    void Send(ConnectionId id, const rooms::SharedFrame& frame) {
        auto it = sessions.find(id);
        if (it == sessions.end()) return;
        auto s = it->second;
        if (s->dead) return;
        auto op = OpcodeOf(frame);
        if ((op == wire::kOk || op == wire::kFail) && !s->pending.empty()) {
            // Answered: the request's bytes are free again, for this connection and its address.
            auto size = s->pending.front();
            s->pending.pop_front();
            s->pendingBytes -= std::min(s->pendingBytes, size);
            limits->Release(s->address, Held::Requests, size);
            Enqueue(s, frame);
            return WakeAddress(s->address);
        }
        Enqueue(s, frame);
    }

    void Close(ConnectionId id) {
        auto it = sessions.find(id);
        if (it == sessions.end()) return;
        it->second->closing = true;
        if (!it->second->writing && it->second->queued.empty()) Kill(it->second);
    }

    void Enqueue(const std::shared_ptr<Session>& s, const rooms::SharedFrame& frame) {
        if (s->dead) return;
        s->queuedBytes += frame->size();
        if (s->queuedBytes > cfg.maxQueuedBytes) {
            if (MayWarn(s->address))
                Log::Warning("backend server drops connection {} ({}): it does not read its messages", s->id,
                             PeerText(s->address));
            return Kill(s);
        }
        s->queued.push_back(frame);
        if (!s->writing) Write(s);
    }

    void Write(const std::shared_ptr<Session>& s) {
        s->writing = true;
        auto wrote = [this, s](std::error_code ec, std::size_t n, std::size_t) {
            s->writing = false;
            s->queuedBytes -= std::min(s->queuedBytes, n);
            if (s->dead) return;
            if (ec) return Kill(s);
            if (!s->queued.empty())
                Write(s);
            else if (s->closing)
                return Kill(s);
            Resume(s);
        };
        s->stream.AsyncWriteQueued(s->queued, kMaxGatherBytes, std::move(wrote));
    }

    // By value: the caller's pointer may be the one in `sessions`, which this erases.
    void Kill(std::shared_ptr<Session> s) {
        if (s->dead) return;
        s->dead = true;
        ConnectionId id = s->id;
        if (!s->handshaking) store->Run([this, id] { core->Disconnected(id); });
        s->stream.Close();
        limits->RemoveConnection(s->address);
        {
            std::lock_guard lock(addressMutex);
            addressOf.erase(id);
        }
        limits->Release(s->address, Held::Requests, s->pendingBytes);
        limits->Release(s->address, Held::PartialFrames, s->partialBytes);
        bool held = s->pendingBytes > 0;
        s->pending.clear();
        s->pendingBytes = s->partialBytes = 0;
        Unpause(*s);
        sessions.erase(id);
        if (held) WakeAddress(s->address);
    }

    void Accept() {
        acceptor.async_accept([this](std::error_code ec, tcp::socket socket) {
            if (ec) {
                if (acceptor.is_open()) Accept();
                return;
            }
            std::error_code e;
            auto endpoint = socket.remote_endpoint(e);
            std::string address = e ? std::string("?") : endpoint.address().to_string();
            if (sessions.size() >= cfg.maxConnections || !limits->AddConnection(address, clock())) {
                socket.close(e);
                return Accept();
            }
            auto s = std::make_shared<Session>(rooms::SocketStream(std::move(socket), cfg.tls), ++nextId,
                                               cfg.pingInterval, cfg.silenceTimeout);
            s->stream.socket().set_option(tcp::no_delay(true), e);
            s->stream.socket().set_option(asio::socket_base::send_buffer_size(kSocketSendBuffer), e);
            s->address = address;
            sessions[s->id] = s;
            {
                std::lock_guard lock(addressMutex);
                addressOf[s->id] = address;
            }
            Accept();
            if (!s->stream.secure()) return Greet(s);
            // Under the silence time-out: a handshake that never ends is closed with it.
            s->handshaking = true;
            s->stream.AsyncHandshake([this, s](std::error_code ec) {
                if (s->dead) return;
                if (ec) {
                    if (MayWarn(s->address))
                        Log::Info("backend server closes connection {} ({}): TLS handshake failed: {}", s->id,
                                  PeerText(s->address),
                                  PeerText(s->stream.error().empty() ? ec.message() : s->stream.error()));
                    return Kill(s);
                }
                s->handshaking = false;
                Greet(s);
            });
        });
    }

    void Greet(const std::shared_ptr<Session>& s) {
        store->Run([this, id = s->id, address = s->address] { core->Connected(id, address); });
        ReadOrPause(s);
    }

    // Whether the connection may be read (and its frames handed on) now: its answers are leaving,
    // its and its address's unanswered requests are under their caps, its address is not in debt
    // for its bytes, and a request waiting whole has its address's token.
    bool MayRead(const Session& s, bool* inDebt) {
        *inDebt = false;
        if (s.queuedBytes >= cfg.sendPauseBytes || s.pending.size() >= cfg.maxPendingRequests ||
            s.pendingBytes >= cfg.maxPendingBytes ||
            limits->Holding(s.address, Held::Requests) >= cfg.maxPendingBytesPerAddress)
            return false;
        *inDebt = WaitSeconds(s) > 0;
        return !*inDebt;
    }

    // How long the address's buckets hold this connection back: an address over its request rate
    // is not read, rather than answered, so its flood costs the store thread nothing.
    double WaitSeconds(const Session& s) {
        double now = clock();
        double wait = limits->DebtSeconds(s.address, now);
        if (s.decoder.NextOpcode() == wire::kRequest)
            wait = std::max(wait, limits->OpsWaitSeconds(s.address, now));
        return wait;
    }

    void ReadOrPause(const std::shared_ptr<Session>& s) {
        bool inDebt = false;
        if (MayRead(*s, &inDebt)) return Read(s);
        if (!s->paused) {
            s->paused = true;
            paused[s->address].insert(s->id);
        }
        if (inDebt) Throttle(*s);
    }

    void Unpause(Session& s) {
        if (!s.paused) return;
        s.paused = false;
        auto it = paused.find(s.address);
        if (it == paused.end()) return;
        it->second.erase(s.id);
        if (it->second.empty()) paused.erase(it);
    }

    void Resume(const std::shared_ptr<Session>& s) {
        if (!s->paused || s->dead || s->closing) return;
        bool inDebt = false;
        if (!MayRead(*s, &inDebt)) {
            if (inDebt) Throttle(*s);
            return;
        }
        Unpause(*s);
        // The time it waited was the server's: the client could not finish its frame or be heard.
        double now = SteadyNow();
        s->keepAlive.Heard(now);
        if (s->frameStarted >= 0) s->frameStarted = now;
        Consume(s, now);
    }

    void WakeAddress(const std::string& address) {
        auto it = paused.find(address);
        if (it == paused.end()) return;
        std::vector<ConnectionId> ids(it->second.begin(), it->second.end());
        for (auto id : ids)
            if (auto found = sessions.find(id); found != sessions.end()) Resume(found->second);
    }

    // An address in debt is read again once its bucket has refilled.
    void Throttle(const Session& s) {
        inDebt.insert(s.address);
        if (throttleArmed) return;
        throttleArmed = true;
        double wait = std::clamp(WaitSeconds(s), 0.005, 0.25);
        throttleTimer.expires_after(std::chrono::microseconds(static_cast<std::int64_t>(wait * 1e6)));
        throttleTimer.async_wait([this](std::error_code ec) {
            throttleArmed = false;
            if (ec) return;
            auto addresses = std::move(inDebt);
            inDebt.clear();
            for (auto& address : addresses) WakeAddress(address);
        });
    }

    void Read(const std::shared_ptr<Session>& s) {
        s->stream.AsyncReadSome(asio::buffer(s->buffer), [this, s](std::error_code ec, std::size_t n) {
            if (s->dead || s->closing) return;
            if (ec) return Kill(s);
            double now = SteadyNow();
            if (!s->decoder.Feed(std::span(s->buffer.data(), n))) {
                if (MayWarn(s->address))
                    Log::Warning("backend server closes connection {} ({}): malformed frame", s->id,
                                 PeerText(s->address));
                return Kill(s);
            }
            Consume(s, now);
        });
    }

    // Hands the whole frames received to the store thread while the connection may go on (a frame
    // that must wait stays in the decoder), then reads on or waits.
    void Consume(const std::shared_ptr<Session>& s, double now) {
        bool whole = false, large = false, inDebt = false;
        while (!s->dead && !s->closing && MayRead(*s, &inDebt)) {
            auto f = s->decoder.Next();
            if (!f) break;
            whole = true;
            std::size_t size = f->body.size() + rooms::kFrameHeaderSize;
            large = large || size > kSmallFrame;
            if (f->opcode == wire::kPing) {
                Enqueue(s, wire::MakeFrame(wire::kPong, Json::object()));
            } else if (f->opcode != wire::kPong) {
                if (f->opcode == wire::kRequest) {
                    // What the store thread must parse and keep: the address pays by the byte.
                    limits->Charge(s->address, clock(), static_cast<double>(size));
                    limits->ChargeOps(s->address, clock(), 1);
                    s->pending.push_back(size);
                    s->pendingBytes += size;
                    limits->Hold(s->address, Held::Requests, size, clock());
                }
                store->Run([this, id = s->id, f = std::move(*f)] { core->Received(id, f.opcode, f.body); });
            }
        }
        if (s->dead || s->closing) return;
        // Only whole frames are a sign of life: a trickle of bytes does not hold a connection.
        if (whole) s->keepAlive.Heard(now);
        if (s->decoder.failed()) {
            if (MayWarn(s->address))
                Log::Warning("backend server closes connection {} ({}): oversized frame", s->id,
                             PeerText(s->address));
            return Kill(s);
        }
        if (large && s->decoder.buffered() == 0) s->decoder = rooms::FrameDecoder(wire::kMaxFrame);
        if (!CountPartial(s, now, whole)) return;
        ReadOrPause(s);
    }

    // Counts the unfinished frame on the address; false (the connection closed) past its cap.
    bool CountPartial(const std::shared_ptr<Session>& s, double now, bool whole) {
        std::size_t partial = s->decoder.buffered();
        std::size_t total = 0;
        if (partial > s->partialBytes)
            total = limits->Hold(s->address, Held::PartialFrames, partial - s->partialBytes, clock());
        else
            limits->Release(s->address, Held::PartialFrames, s->partialBytes - partial);
        s->partialBytes = partial;
        if (partial == 0)
            s->frameStarted = -1;
        else if (whole || s->frameStarted < 0)
            s->frameStarted = now;
        if (total > cfg.maxPartialBytesPerAddress) {
            if (MayWarn(s->address))
                Log::Warning(
                    "backend server closes connection {} ({}): its address holds too many "
                    "unfinished frames",
                    s->id, PeerText(s->address));
            Kill(s);
            return false;
        }
        return true;
    }

    void Tick() {
        double period = std::min(cfg.pingInterval, cfg.frameTimeout) / 4;
        timer.expires_after(std::chrono::milliseconds(static_cast<int>(std::max(period, 0.01) * 1000)));
        timer.async_wait([this](std::error_code ec) {
            if (ec) return;
            double now = SteadyNow();
            std::vector<std::shared_ptr<Session>> all;
            all.reserve(sessions.size());
            for (auto& [id, s] : sessions) all.push_back(s);
            for (auto& s : all) Check(s, now);
            Tick();
        });
    }

    void Check(const std::shared_ptr<Session>& s, double now) {
        if (s->dead) return;
        // Idle connections keep no TLS record buffers.
        s->stream.ReleaseIdleBuffers();
        // A connection the server stopped reading for its address's sake is not silent by choice;
        // one that stopped reading its own answers is.
        bool heldByServer = s->paused && s->queuedBytes < cfg.sendPauseBytes;
        if (!s->paused && s->frameStarted >= 0 &&
            now > s->frameStarted + cfg.frameTimeout +
                      static_cast<double>(s->partialBytes) / cfg.minFrameRate) {
            if (MayWarn(s->address))
                Log::Warning("backend server closes connection {} ({}): a frame not finished in time", s->id,
                             PeerText(s->address));
            return Kill(s);
        }
        auto action = s->keepAlive.Poll(now);
        if (s->handshaking) {
            if (action == rooms::KeepAlive::Action::TimedOut) Kill(s);
            return;
        }
        if (action == rooms::KeepAlive::Action::TimedOut) {
            if (heldByServer) return s->keepAlive.Heard(now);
            return Kill(s);
        }
        if (action == rooms::KeepAlive::Action::Ping && !s->closing)
            Enqueue(s, wire::MakeFrame(wire::kPing, Json::object()));
    }

    asio::io_context io{1};
    tcp::acceptor acceptor;
    asio::steady_timer timer;
    asio::steady_timer throttleTimer;
    bool throttleArmed = false;
    BackendTcpSettings cfg;
    std::function<double()> clock;
    std::shared_ptr<AddressLimits> limits;
    std::unique_ptr<BackendServer> core;
    std::shared_ptr<const IdTokenRegistry> idTokens;
    std::unordered_map<ConnectionId, std::shared_ptr<Session>> sessions;
    std::unordered_map<std::string, std::set<ConnectionId>> paused;  // by address
    std::set<std::string> inDebt;  // addresses with paused connections waiting for their bucket
    std::mutex addressMutex;       // addressOf is read on the store thread
    std::unordered_map<ConnectionId, std::string> addressOf;
    ConnectionId nextId = 0;
    std::optional<BackendAdminDoor> admin;
    std::thread ioThread;
    std::mutex postMutex;
    bool posting = true;
    // Whatever updates came in while the store was busy commit together once it has caught up.
    std::unique_ptr<BackgroundWorker> store = std::make_unique<BackgroundWorker>(1, [this] {
        if (core) core->CommitWaiting();
    });
};

BackendTcpServer::BackendTcpServer(BackendTcpSettings tcp, BackendServerSettings core)
    : impl_(std::make_unique<Impl>(std::move(tcp), std::move(core))) {}

BackendTcpServer::~BackendTcpServer() {
    Stop();
}

bool BackendTcpServer::IsLoopback(const std::string& address) {
    std::error_code ec;
    auto a = asio::ip::make_address(address, ec);
    return !ec && a.is_loopback();
}

void BackendTcpServer::Start() {
    auto& d = *impl_;
    if (!d.cfg.tls && !IsLoopback(d.cfg.bindAddress))
        throw std::runtime_error(
            "the backend serves passwords and tokens over plain TCP, so without TLS it binds only to a "
            "loopback address (asked: " +
            d.cfg.bindAddress + ")");
    std::string error;
    bool opened = false;
    // The stores are opened on the store thread, which is the only one that uses them.
    std::promise<void> done;
    d.store->Run([&] {
        opened = d.core->Open(&error);
        if (opened) d.idTokens = d.core->auth().idTokens();
        done.set_value();
    });
    done.get_future().wait();
    if (!opened) throw std::runtime_error(error);
    tcp::endpoint endpoint(asio::ip::make_address(d.cfg.bindAddress), d.cfg.port);
    d.acceptor.open(endpoint.protocol());
    d.acceptor.set_option(tcp::acceptor::reuse_address(true));
    d.acceptor.bind(endpoint);
    d.acceptor.listen(asio::socket_base::max_listen_connections);
    d.Accept();
    // Its writes run as the operator in the running server, so listeners hear them.
    d.admin.emplace(
        d.io, [&d](std::function<void()> job) { d.store->Run(std::move(job)); },
        [&d](const UpdateMap& values) { return d.core->OperatorUpdate(values); });
    d.admin->Open(d.core->dataDir() / kAdminSocket);
    d.Tick();
    d.ioThread = std::thread([&d] {
        engine::ExitSignals::UseAlternateStack();
        d.io.run();
    });
}

std::shared_ptr<const IdTokenRegistry> BackendTcpServer::idTokens() const {
    return impl_->idTokens;
}

std::uint16_t BackendTcpServer::port() const {
    std::error_code ec;
    auto endpoint = impl_->acceptor.local_endpoint(ec);
    return ec ? 0 : endpoint.port();
}

void BackendTcpServer::Stop() {
    auto& d = *impl_;
    d.io.stop();
    if (d.ioThread.joinable()) d.ioThread.join();
    {
        std::lock_guard lock(d.postMutex);
        d.posting = false;
    }
    // The store thread finishes the requests it holds (their replies go nowhere), then the stores close.
    d.store.reset();
    d.core.reset();
    d.sessions.clear();
    std::error_code ec;
    d.acceptor.close(ec);
    d.admin.reset();
}

std::optional<std::string> BackendTcpServer::SendAdminUpdate(const std::filesystem::path& dataDir,
                                                             const UpdateMap& values) {
    return BackendAdminDoor::SendUpdate(dataDir / kAdminSocket, values);
}

}  // namespace platform::backend
