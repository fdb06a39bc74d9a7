/*
 * Runs a client connection to a room server on its own event-loop thread. Open checks the address
 * and starts that thread, where resolving, connecting, the handshake, and then reading, writing
 * and keep-alive polling run as callbacks. Send and Close post their work to the loop, so the
 * connection's state is handled there without a lock. The count of unwritten frames is under a
 * mutex because Flush waits on it from outside. Received frames and state changes return to the
 * owner through the main-thread queue.
 */
#include "platform/rooms/TcpTransport.h"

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
#include "platform/rooms/Protocol.h"
#include "platform/rooms/ServerAddress.h"
#include "platform/rooms/SocketStream.h"
#include "platform/rooms/TcpTiming.h"

namespace platform::rooms {

using asio::ip::tcp;
using engine::Log;
using namespace tcp_detail;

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

    // Handlers hold a bare this, so the loop must have stopped and its thread ended before the
    // members are destroyed. The thread is not joinable when Open failed or was not called.
    ~Impl() {
        io.stop();
        if (thread.joinable()) thread.join();
    }

    void Post(std::function<void()> f) { queue.Post(std::move(f)); }

    // The closed flag makes this a one-time step, whichever of the timer, reader, writer or Close
    // gets here first.
    void ReportClosed(DisconnectCause cause) {
        if (closed) return;
        closed = true;
        std::error_code ec;
        // Once Secure has moved the socket into the stream, this close does nothing and the
        // stream's close ends the link.
        socket.close(ec);
        if (stream) stream->Close();
        timer.cancel();
        {
            std::lock_guard lock(mutex);
            pending = 0;
        }
        cv.notify_all();
        // The callback is copied into the task, which may run after this object is gone.
        if (auto ev = events.closed) Post([ev, cause] { ev(cause); });
    }

    void Start(std::string host, std::string port) {
        // One deadline covers resolving, connecting and the handshake. Tick later re-arms the same
        // timer, which cancels this wait; the connected check handles an expiry that was already
        // queued.
        timer.expires_after(Seconds(settings.connectTimeout));
        timer.async_wait([this](std::error_code ec) {
            if (!ec && !connected) ReportClosed(DisconnectCause::ExceptionOnConnect);
        });
        resolver.async_resolve(
            host, port, [this, host](std::error_code ec, tcp::resolver::results_type results) {
                // ReportClosed does not cancel the resolver, so a result can arrive after the
                // time-out. Without this check async_connect would open the socket again.
                if (closed) return;
                if (ec) return ReportClosed(DisconnectCause::ExceptionOnConnect);
                asio::async_connect(socket, results, [this, host](std::error_code ec, const tcp::endpoint&) {
                    if (closed) return;
                    if (ec) return ReportClosed(DisconnectCause::ExceptionOnConnect);
                    Secure(host);
                });
            });
    }

    // The TLS handshake, under the connect time-out; a link that cannot be made secure is never
    // used in clear.
    void Secure(const std::string& host) {
        std::error_code ec;
        // Small frames go out at once instead of waiting to be combined. A failure here is
        // ignored, as the link works without the option.
        socket.set_option(tcp::no_delay(true), ec);
        stream.emplace(std::move(socket), settings.tls, host);
        stream->AsyncHandshake([this](std::error_code ec) {
            if (closed) return;
            if (ec) {
                if (stream->secure())
                    Log::Error("{} ({})", kSecureLinkFailedText,
                               stream->error().empty() ? ec.message() : stream->error());
                return ReportClosed(stream->secure() ? DisconnectCause::SecureLinkFailed
                                                     : DisconnectCause::ExceptionOnConnect);
            }
            OnConnected();
        });
    }

    // keepAlive must be set before Read and Tick, which both dereference it. Frames sent before
    // this point have been waiting in queued, so the first write is started here.
    void OnConnected() {
        connected = true;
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
        stream->AsyncReadSome(asio::buffer(buffer), [this](std::error_code ec, std::size_t n) {
            if (closed) return;
            if (ec)
                return ReportClosed(closing ? DisconnectCause::ClientRequest
                                            : DisconnectCause::DisconnectByServer);
            // Any received bytes count as a sign of life, even part of a frame.
            keepAlive->Heard(Now());
            if (!decoder.Feed(std::span(buffer.data(), n))) {
                Log::Warning("Room client closes the connection: malformed frame from the server");
                return ReportClosed(DisconnectCause::ProtocolError);
            }
            while (auto f = decoder.Next()) {
                auto op = static_cast<proto::Op>(f->opcode);
                if (op == proto::Op::Ping) {
                    // The pong carries the ping's body back unchanged. Pings and pongs are handled
                    // here and not passed to the owner.
                    Internal(MakeSharedFrame(static_cast<std::uint8_t>(proto::Op::Pong), f->body));
                } else if (op != proto::Op::Pong) {
                    if (auto ev = events.frame)
                        Post([ev, f = std::move(*f)]() mutable { ev(f.opcode, std::move(f.body)); });
                }
            }
            // Next gives nothing both when more bytes are needed and when decoding failed;
            // failed() tells the two apart, after the earlier good frames were passed on.
            if (decoder.failed()) return ReportClosed(DisconnectCause::ProtocolError);
            Read();
        });
    }

    // Queues a ping or pong from the loop thread. It must be counted like a frame from Send,
    // because Write subtracts every frame written; uncounted pings would let Flush return early.
    void Internal(SharedFrame frame) {
        {
            std::lock_guard lock(mutex);
            ++pending;
        }
        Queue(std::move(frame));
    }

    // Keeps one write in progress at a time: a frame added meanwhile is picked up when that write
    // completes.
    void Queue(SharedFrame frame) {
        queued.push_back(std::move(frame));
        if (connected && !writing) Write();
    }

    void Write() {
        writing = true;
        stream->AsyncWriteQueued(queued, [this](std::error_code ec, std::size_t, std::size_t written) {
            writing = false;
            if (closed) return;
            {
                std::lock_guard lock(mutex);
                // The min keeps the unsigned count from wrapping below zero.
                pending -= std::min(pending, written);
            }
            cv.notify_all();
            if (ec) return ReportClosed(DisconnectCause::DisconnectByServer);
            if (!queued.empty()) return Write();
            // A close requested during a write takes effect here, once the queue has drained.
            if (closing) FinishClose();
        });
    }

    void FinishClose() {
        if (stream) stream->Close();
        ReportClosed(DisconnectCause::ClientRequest);
    }

    engine::MainThreadQueue& queue;
    TcpClientSettings settings;
    asio::io_context io;
    // Keeps run() from returning while no operation is outstanding.
    asio::executor_work_guard<asio::io_context::executor_type> work;
    tcp::socket socket;  // until connected; then the stream's
    std::optional<SocketStream> stream;
    tcp::resolver resolver;
    asio::steady_timer timer;
    std::thread thread;
    TransportEvents events;
    FrameDecoder decoder;
    std::array<std::uint8_t, 16384> buffer{};
    std::deque<SharedFrame> queued;
    std::optional<KeepAlive> keepAlive;
    bool writing = false, connected = false, closing = false, closed = false;
    std::mutex mutex;
    std::condition_variable cv;
    // Frames counted by Send or Internal and not yet written; guarded by mutex.
    std::size_t pending = 0;
};

TcpClientTransport::TcpClientTransport(engine::MainThreadQueue& queue, TcpClientSettings settings)
    : impl_(std::make_unique<Impl>(queue, settings)) {}

TcpClientTransport::~TcpClientTransport() = default;

// Call once per transport: assigning over a running std::thread terminates the program. Failures
// found here are posted to the queue, so the closed callback does not run inside this call, and no
// thread is started.
void TcpClientTransport::Open(const std::string& address, TransportEvents events) {
    auto& d = *impl_;
    d.events = std::move(events);
    std::string why;
    auto parsed = ParseServerAddress(address, &why);
    if (!parsed) {
        Log::Error("Room server address '{}' is not host:port: {}", address, why);
        if (auto ev = d.events.closed) d.Post([ev] { ev(DisconnectCause::ExceptionOnConnect); });
        d.closed = true;
        return;
    }
    // A context supplied in the settings takes precedence over the policy one.
    if (!d.settings.tls && UsesTls(address)) {
        try {
            d.settings.tls = PolicyClientContext();
        } catch (const std::exception& e) {
            Log::Error("{} ({})", kSecureLinkFailedText, e.what());
            if (auto ev = d.events.closed) d.Post([ev] { ev(DisconnectCause::SecureLinkFailed); });
            d.closed = true;
            return;
        }
    }
    asio::post(d.io, [&d, host = parsed->host, port = std::to_string(parsed->port)] { d.Start(host, port); });
    d.thread = std::thread([&d] { d.io.run(); });
}

void TcpClientTransport::Send(SharedFrame frame) {
    auto& d = *impl_;
    {
        std::lock_guard lock(d.mutex);
        // Counted before posting, so a Flush right after Send already waits for this frame.
        ++d.pending;
    }
    asio::post(d.io, [&d, frame = std::move(frame)]() mutable {
        if (d.closed || d.closing) return;
        d.Queue(std::move(frame));
    });
}

// Frames posted before the close are still written if the link is up, since the loop runs posted
// work in order. Before connecting, the close is reported at once and waiting frames are dropped.
void TcpClientTransport::Close() {
    auto& d = *impl_;
    asio::post(d.io, [&d] {
        if (d.closed || d.closing) return;
        d.closing = true;
        if (!d.connected) return d.ReportClosed(DisconnectCause::ClientRequest);
        if (!d.writing && d.queued.empty()) d.FinishClose();
    });
}

// Blocks the caller until the count is zero or the limit passes. True does not prove delivery:
// ReportClosed also zeroes the count to release waiters.
bool TcpClientTransport::Flush(std::chrono::milliseconds limit) {
    auto& d = *impl_;
    std::unique_lock lock(d.mutex);
    return d.cv.wait_for(lock, limit, [&d] { return d.pending == 0; });
}

TransportFactory TcpTransportFactory(TcpClientSettings settings) {
    // Each transport gets its own copy of the settings, so a context that Open fills in stays with
    // that transport.
    return [settings](engine::World& world) {
        return std::make_unique<TcpClientTransport>(world.queue(), settings);
    };
}

bool IsLoopbackAddress(const std::string& address) {
    std::string host = address;
    if (!host.empty() && host.front() == '[') {
        auto close = host.find(']');
        host = close == std::string::npos ? std::string() : host.substr(1, close - 1);
    } else if (auto colon = host.rfind(':'); colon != std::string::npos && host.find(':') == colon) {
        host = host.substr(0, colon);
    }
    if (host == "localhost") return true;
    asio::error_code ec;
    auto ip = asio::ip::make_address(host, ec);
    return !ec && ip.is_loopback();
}

}  // namespace platform::rooms
