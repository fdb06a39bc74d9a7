#include "platform/rooms/TcpTransport.h"

#include <array>
#include <asio.hpp>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_map>

#include "platform/engine/Log.h"
#include "platform/engine/MainThreadQueue.h"
#include "platform/engine/World.h"
#include "platform/rooms/KeepAlive.h"
#include "platform/rooms/Protocol.h"

namespace platform::rooms {

using asio::ip::tcp;
using engine::Log;

namespace {

double Now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

std::chrono::steady_clock::duration Seconds(double s) {
    return std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(s));
}

double TickOf(double interval, double timeout) {
    return std::clamp(std::min(interval, timeout) / 4, 0.005, 0.25);
}

constexpr std::size_t kMaxGather = 64;

SharedFrame PingFrame() {
    static const SharedFrame ping = proto::MakeMessage(proto::Op::Ping, proto::Ping{0});
    return ping;
}

bool SplitAddress(const std::string& address, std::string& host, std::string& port) {
    auto colon = address.rfind(':');
    if (colon == std::string::npos || colon == 0 || colon + 1 == address.size()) return false;
    host = address.substr(0, colon);
    port = address.substr(colon + 1);
    if (host.size() > 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
    return true;
}

}  // namespace

// ---------------- client ----------------

struct TcpClientTransport::Impl {
    Impl(engine::MainThreadQueue& q, TcpClientSettings s)
        : queue(q),
          settings(s),
          work(asio::make_work_guard(io)),
          socket(io),
          resolver(io),
          timer(io),
          decoder(s.maxFrame) {}

    ~Impl() {
        io.stop();
        if (thread.joinable()) thread.join();
    }

    void Post(std::function<void()> f) { queue.Post(std::move(f)); }

    void ReportClosed(DisconnectCause cause) {
        if (closed) return;
        closed = true;
        std::error_code ec;
        socket.close(ec);
        timer.cancel();
        {
            std::lock_guard lock(mutex);
            pending = 0;
        }
        cv.notify_all();
        if (auto ev = events.closed) Post([ev, cause] { ev(cause); });
    }

    void Start(std::string host, std::string port) {
        timer.expires_after(Seconds(settings.connectTimeout));
        timer.async_wait([this](std::error_code ec) {
            if (!ec && !connected) ReportClosed(DisconnectCause::ExceptionOnConnect);
        });
        resolver.async_resolve(host, port, [this](std::error_code ec, tcp::resolver::results_type results) {
            if (closed) return;
            if (ec) return ReportClosed(DisconnectCause::ExceptionOnConnect);
            asio::async_connect(socket, results, [this](std::error_code ec, const tcp::endpoint&) {
                if (closed) return;
                if (ec) return ReportClosed(DisconnectCause::ExceptionOnConnect);
                OnConnected();
            });
        });
    }

    void OnConnected() {
        connected = true;
        std::error_code ec;
        socket.set_option(tcp::no_delay(true), ec);
        keepAlive.emplace(settings.pingInterval, settings.silenceTimeout, Now());
        if (auto ev = events.opened) Post([ev] { ev(); });
        if (closing) return FinishClose();
        Read();
        Tick();
        if (!queued.empty()) Write();
    }

    void Tick() {
        timer.expires_after(Seconds(TickOf(settings.pingInterval, settings.silenceTimeout)));
        timer.async_wait([this](std::error_code ec) {
            if (ec || closed) return;
            switch (keepAlive->Poll(Now())) {
                case KeepAlive::Action::TimedOut:
                    return ReportClosed(DisconnectCause::ClientTimeout);
                case KeepAlive::Action::Ping:
                    Internal(PingFrame());
                    break;
                case KeepAlive::Action::None:
                    break;
            }
            Tick();
        });
    }

    void Read() {
        socket.async_read_some(asio::buffer(buffer), [this](std::error_code ec, std::size_t n) {
            if (closed) return;
            if (ec)
                return ReportClosed(closing ? DisconnectCause::ClientRequest
                                            : DisconnectCause::DisconnectByServer);
            keepAlive->Heard(Now());
            if (!decoder.Feed(std::span(buffer.data(), n))) {
                Log::Warning("Room client closes the connection: malformed frame from the server");
                return ReportClosed(DisconnectCause::ProtocolError);
            }
            while (auto f = decoder.Next()) {
                auto op = static_cast<proto::Op>(f->opcode);
                if (op == proto::Op::Ping) {
                    Internal(MakeSharedFrame(static_cast<std::uint8_t>(proto::Op::Pong), f->body));
                } else if (op != proto::Op::Pong) {
                    if (auto ev = events.frame)
                        Post([ev, f = std::move(*f)]() mutable { ev(f.opcode, std::move(f.body)); });
                }
            }
            if (decoder.failed()) return ReportClosed(DisconnectCause::ProtocolError);
            Read();
        });
    }

    void Internal(SharedFrame frame) {
        {
            std::lock_guard lock(mutex);
            ++pending;
        }
        Queue(std::move(frame));
    }

    void Queue(SharedFrame frame) {
        queued.push_back(std::move(frame));
        if (connected && !writing) Write();
    }

    void Write() {
        writing = true;
        std::vector<asio::const_buffer> buffers;
        while (!queued.empty() && inFlight.size() < kMaxGather) {
            inFlight.push_back(std::move(queued.front()));
            queued.pop_front();
            buffers.emplace_back(asio::buffer(*inFlight.back()));
        }
        asio::async_write(socket, buffers, [this](std::error_code ec, std::size_t) {
            writing = false;
            auto written = inFlight.size();
            inFlight.clear();
            if (closed) return;
            {
                std::lock_guard lock(mutex);
                pending -= std::min(pending, written);
            }
            cv.notify_all();
            if (ec) return ReportClosed(DisconnectCause::DisconnectByServer);
            if (!queued.empty()) return Write();
            if (closing) FinishClose();
        });
    }

    void FinishClose() {
        std::error_code ec;
        socket.shutdown(tcp::socket::shutdown_both, ec);
        ReportClosed(DisconnectCause::ClientRequest);
    }

    engine::MainThreadQueue& queue;
    TcpClientSettings settings;
    asio::io_context io;
    asio::executor_work_guard<asio::io_context::executor_type> work;
    tcp::socket socket;
    tcp::resolver resolver;
    asio::steady_timer timer;
    std::thread thread;
    TransportEvents events;
    FrameDecoder decoder;
    std::array<std::uint8_t, 16384> buffer{};
    std::deque<SharedFrame> queued;
    std::vector<SharedFrame> inFlight;
    std::optional<KeepAlive> keepAlive;
    bool writing = false, connected = false, closing = false, closed = false;
    std::mutex mutex;
    std::condition_variable cv;
    std::size_t pending = 0;
};

TcpClientTransport::TcpClientTransport(engine::MainThreadQueue& queue, TcpClientSettings settings)
    : impl_(std::make_unique<Impl>(queue, settings)) {}

TcpClientTransport::~TcpClientTransport() = default;

void TcpClientTransport::Open(const std::string& address, TransportEvents events) {
    auto& d = *impl_;
    d.events = std::move(events);
    std::string host, port;
    if (!SplitAddress(address, host, port)) {
        Log::Error("Room server address '{}' is not host:port", address);
        if (auto ev = d.events.closed) d.Post([ev] { ev(DisconnectCause::ExceptionOnConnect); });
        d.closed = true;
        return;
    }
    asio::post(d.io, [&d, host, port] { d.Start(host, port); });
    d.thread = std::thread([&d] { d.io.run(); });
}

void TcpClientTransport::Send(SharedFrame frame) {
    auto& d = *impl_;
    {
        std::lock_guard lock(d.mutex);
        ++d.pending;
    }
    asio::post(d.io, [&d, frame = std::move(frame)]() mutable {
        if (d.closed || d.closing) return;
        d.Queue(std::move(frame));
    });
}

void TcpClientTransport::Close() {
    auto& d = *impl_;
    asio::post(d.io, [&d] {
        if (d.closed || d.closing) return;
        d.closing = true;
        if (!d.connected) return d.ReportClosed(DisconnectCause::ClientRequest);
        if (!d.writing && d.queued.empty()) d.FinishClose();
    });
}

bool TcpClientTransport::Flush(std::chrono::milliseconds limit) {
    auto& d = *impl_;
    std::unique_lock lock(d.mutex);
    return d.cv.wait_for(lock, limit, [&d] { return d.pending == 0; });
}

TransportFactory TcpTransportFactory(TcpClientSettings settings) {
    return [settings](engine::World& world) {
        return std::make_unique<TcpClientTransport>(world.queue(), settings);
    };
}

// ---------------- server ----------------

namespace {

struct Session {
    Session(tcp::socket s, ConnectionId i, std::size_t maxFrame, double interval, double timeout)
        : socket(std::move(s)), id(i), decoder(maxFrame), keepAlive(interval, timeout, Now()) {}
    tcp::socket socket;
    ConnectionId id;
    std::string address;
    FrameDecoder decoder;
    KeepAlive keepAlive;
    std::array<std::uint8_t, 16384> buffer{};
    std::deque<SharedFrame> queued;
    std::vector<SharedFrame> inFlight;
    std::size_t queuedBytes = 0;
    bool writing = false;
    bool dirty = false;    // frames waiting for the end of this loop turn
    bool closing = false;  // the core asked for it and has forgotten the connection
    bool doomed = false;   // dropped by the transport; the core is told when it is killed
    bool dead = false;
};

}  // namespace

struct TcpRoomServer::Impl : ServerSink {
    Impl(TcpServerSettings t, ServerSettings c)
        : acceptor(io), timer(io), cfg(std::move(t)), core(std::move(c), *this) {}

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

    void Enqueue(const std::shared_ptr<Session>& s, const SharedFrame& frame) {
        if (s->dead || s->closing || s->doomed) return;
        s->queuedBytes += frame->size();
        if (s->queuedBytes > cfg.maxQueuedBytes) {
            // Called from inside the core: tell it later, not while it walks its own lists.
            Log::Warning("Room server drops connection {} ({}): it does not read its messages", s->id,
                         s->address);
            s->doomed = true;
            asio::post(io, [this, s] { Kill(s, true); });
            return;
        }
        s->queued.push_back(frame);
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
        auto list = std::move(dirty);
        dirty.clear();
        for (auto& s : list) {
            s->dirty = false;
            if (!s->dead && !s->writing && !s->queued.empty()) Write(s);
        }
    }

    void Write(const std::shared_ptr<Session>& s) {
        s->writing = true;
        std::vector<asio::const_buffer> buffers;
        while (!s->queued.empty() && s->inFlight.size() < kMaxGather) {
            s->inFlight.push_back(std::move(s->queued.front()));
            s->queued.pop_front();
            buffers.emplace_back(asio::buffer(*s->inFlight.back()));
        }
        asio::async_write(s->socket, buffers, [this, s](std::error_code ec, std::size_t n) {
            s->writing = false;
            s->inFlight.clear();
            s->queuedBytes -= std::min(s->queuedBytes, n);
            if (s->dead) return;
            if (ec) return Kill(s, !s->closing);
            if (!s->queued.empty()) return Write(s);
            if (s->closing) Kill(s, false);
        });
    }

    void Kill(const std::shared_ptr<Session>& s, bool tellCore) {
        if (s->dead) return;
        s->dead = true;
        if (tellCore) core.OnDisconnected(s->id);
        std::error_code ec;
        s->socket.shutdown(tcp::socket::shutdown_both, ec);
        s->socket.close(ec);
        sessions.erase(s->id);
    }

    void Accept() {
        acceptor.async_accept([this](std::error_code ec, tcp::socket socket) {
            if (ec) {
                if (acceptor.is_open()) Accept();
                return;
            }
            auto s = std::make_shared<Session>(std::move(socket), ++nextId, cfg.maxFrame, cfg.pingInterval,
                                               cfg.silenceTimeout);
            std::error_code e;
            s->socket.set_option(tcp::no_delay(true), e);
            auto endpoint = s->socket.remote_endpoint(e);
            s->address = e ? std::string("?") : endpoint.address().to_string();
            sessions[s->id] = s;
            core.Advance(Now());
            if (core.OnConnected(s->id, s->address)) Read(s);
            Accept();
        });
    }

    void Read(const std::shared_ptr<Session>& s) {
        s->socket.async_read_some(asio::buffer(s->buffer), [this, s](std::error_code ec, std::size_t n) {
            if (s->dead || s->closing) return;
            if (ec) return Kill(s, true);
            auto now = Now();
            s->keepAlive.Heard(now);
            core.Advance(now);
            if (!s->decoder.Feed(std::span(s->buffer.data(), n))) {
                Log::Warning("Room server closes connection {} ({}): malformed frame", s->id, s->address);
                return Kill(s, true);
            }
            while (!s->dead && !s->closing && !s->doomed) {
                auto f = s->decoder.Next();
                if (!f) break;
                auto op = static_cast<proto::Op>(f->opcode);
                if (op == proto::Op::Ping)
                    Enqueue(s, MakeSharedFrame(static_cast<std::uint8_t>(proto::Op::Pong), f->body));
                else if (op != proto::Op::Pong)
                    core.OnFrame(s->id, f->opcode, f->body);
            }
            if (s->dead || s->closing || s->doomed) return;
            if (s->decoder.failed()) {
                Log::Warning("Room server closes connection {} ({}): oversized frame", s->id, s->address);
                return Kill(s, true);
            }
            Read(s);
        });
    }

    void Tick() {
        timer.expires_after(Seconds(TickOf(cfg.pingInterval, cfg.silenceTimeout)));
        timer.async_wait([this](std::error_code ec) {
            if (ec) return;
            auto now = Now();
            core.Advance(now);
            std::vector<std::shared_ptr<Session>> all;
            all.reserve(sessions.size());
            for (auto& [id, s] : sessions) all.push_back(s);
            for (auto& s : all) {
                if (s->dead) continue;
                auto action = s->keepAlive.Poll(now);
                if (s->closing) {
                    // The core has forgotten it; a peer that stops reading would otherwise keep its
                    // socket and unsent frames here for as long as it holds the connection open.
                    if (action == KeepAlive::Action::TimedOut) Kill(s, false);
                    continue;
                }
                switch (action) {
                    case KeepAlive::Action::TimedOut:
                        Log::Info("Room server drops connection {} ({}): silent past the time-out", s->id,
                                  s->address);
                        Kill(s, true);
                        break;
                    case KeepAlive::Action::Ping:
                        Enqueue(s, PingFrame());
                        break;
                    case KeepAlive::Action::None:
                        break;
                }
            }
            Tick();
        });
    }

    asio::io_context io{1};  // served by one thread
    tcp::acceptor acceptor;
    asio::steady_timer timer;
    std::optional<asio::signal_set> signals;
    TcpServerSettings cfg;
    RoomServer core;
    std::unordered_map<ConnectionId, std::shared_ptr<Session>> sessions;
    std::vector<std::shared_ptr<Session>> dirty;
    bool flushPosted = false;
    ConnectionId nextId = 0;
};

TcpRoomServer::TcpRoomServer(TcpServerSettings tcp, ServerSettings core)
    : impl_(std::make_unique<Impl>(std::move(tcp), std::move(core))) {}

TcpRoomServer::~TcpRoomServer() {
    impl_->io.stop();
    // Sessions hold sockets of the io_context; drop them first.
    impl_->sessions.clear();
}

void TcpRoomServer::Start() {
    auto& d = *impl_;
    tcp::endpoint endpoint(asio::ip::make_address(d.cfg.bindAddress), d.cfg.port);
    d.acceptor.open(endpoint.protocol());
    d.acceptor.set_option(tcp::acceptor::reuse_address(true));
    d.acceptor.bind(endpoint);
    d.acceptor.listen(asio::socket_base::max_listen_connections);
    d.Accept();
    d.Tick();
}

std::uint16_t TcpRoomServer::port() const {
    return impl_->acceptor.local_endpoint().port();
}

void TcpRoomServer::Run() {
    impl_->io.run();
}

void TcpRoomServer::Stop() {
    impl_->io.stop();
}

void TcpRoomServer::StopOnSignals() {
    auto& d = *impl_;
    d.signals.emplace(d.io, SIGINT, SIGTERM);
    d.signals->async_wait([&d](std::error_code ec, int) {
        if (!ec) d.io.stop();
    });
}

}  // namespace platform::rooms
