#include "platform/backend/BackendTcpServer.h"

#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <asio.hpp>
#include <atomic>
#include <future>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <unordered_map>

#include "platform/engine/ExitSignals.h"
#include "platform/engine/Log.h"
#include "platform/rooms/KeepAlive.h"

namespace platform::backend {
namespace {
using asio::ip::tcp;
using engine::Log;
using ConnectionId = BackendServer::ConnectionId;
constexpr std::size_t kMaxUnhandledBytes = 4 * 1024 * 1024;

double Now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

struct Session {
    Session(tcp::socket s, ConnectionId i, double interval, double timeout)
        : socket(std::move(s)), id(i), decoder(wire::kMaxFrame), keepAlive(interval, timeout, Now()) {}
    tcp::socket socket;
    ConnectionId id;
    std::string address;
    rooms::FrameDecoder decoder;
    rooms::KeepAlive keepAlive;
    std::array<std::uint8_t, 16384> buffer{};
    std::deque<rooms::SharedFrame> queued;
    std::vector<rooms::SharedFrame> inFlight;
    std::size_t queuedBytes = 0;
    bool writing = false;
    std::size_t unhandledBytes = 0;  // handed to the store thread and not yet taken
    bool paused = false;             // reading waits until the store thread catches up
    bool closing = false;
    bool dead = false;
};
}  // namespace

struct BackendTcpServer::Impl {
    Impl(BackendTcpSettings t, BackendServerSettings c) : acceptor(io), timer(io), cfg(std::move(t)) {
        BackendServer::Outlet outlet;
        // Called on the store thread; the sockets belong to the I/O thread.
        outlet.send = [this](ConnectionId id, rooms::SharedFrame frame) {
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

    void Send(ConnectionId id, const rooms::SharedFrame& frame) {
        auto it = sessions.find(id);
        if (it != sessions.end()) Enqueue(it->second, frame);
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
            Log::Warning("backend server drops connection {} ({}): it does not read its messages", s->id,
                         s->address);
            return Kill(s);
        }
        s->queued.push_back(frame);
        if (!s->writing) Write(s);
    }

    void Write(const std::shared_ptr<Session>& s) {
        s->writing = true;
        std::vector<asio::const_buffer> buffers;
        while (!s->queued.empty() && s->inFlight.size() < 64) {
            s->inFlight.push_back(std::move(s->queued.front()));
            s->queued.pop_front();
            buffers.emplace_back(asio::buffer(*s->inFlight.back()));
        }
        asio::async_write(s->socket, buffers, [this, s](std::error_code ec, std::size_t n) {
            s->writing = false;
            s->inFlight.clear();
            s->queuedBytes -= std::min(s->queuedBytes, n);
            if (s->dead) return;
            if (ec) return Kill(s);
            if (!s->queued.empty()) return Write(s);
            if (s->closing) Kill(s);
        });
    }

    void Kill(const std::shared_ptr<Session>& s) {
        if (s->dead) return;
        s->dead = true;
        ConnectionId id = s->id;
        store->Run([this, id] { core->Disconnected(id); });
        std::error_code ec;
        s->socket.shutdown(tcp::socket::shutdown_both, ec);
        s->socket.close(ec);
        if (--perAddress[s->address] == 0) perAddress.erase(s->address);
        sessions.erase(id);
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
            if (sessions.size() >= cfg.maxConnections ||
                perAddress[address] >= cfg.maxConnectionsPerAddress) {
                if (perAddress[address] == 0) perAddress.erase(address);
                socket.close(e);
                return Accept();
            }
            auto s =
                std::make_shared<Session>(std::move(socket), ++nextId, cfg.pingInterval, cfg.silenceTimeout);
            s->socket.set_option(tcp::no_delay(true), e);
            s->address = address;
            ++perAddress[address];
            sessions[s->id] = s;
            store->Run([this, id = s->id, address] { core->Connected(id, address); });
            Read(s);
            Accept();
        });
    }

    void Read(const std::shared_ptr<Session>& s) {
        s->socket.async_read_some(asio::buffer(s->buffer), [this, s](std::error_code ec, std::size_t n) {
            if (s->dead || s->closing) return;
            if (ec) return Kill(s);
            s->keepAlive.Heard(Now());
            if (!s->decoder.Feed(std::span(s->buffer.data(), n))) {
                Log::Warning("backend server closes connection {} ({}): malformed frame", s->id, s->address);
                return Kill(s);
            }
            while (auto f = s->decoder.Next()) {
                if (f->opcode == wire::kPing) {
                    Enqueue(s, wire::MakeFrame(wire::kPong, Json::object()));
                    if (s->dead) return;
                } else if (f->opcode != wire::kPong) {
                    std::size_t size = f->body.size() + rooms::kFrameHeaderSize;
                    s->unhandledBytes += size;
                    store->Run([this, id = s->id, size, f = std::move(*f)] {
                        core->Received(id, f.opcode, f.body);
                        asio::post(io, [this, id, size] { Handled(id, size); });
                    });
                }
            }
            if (s->decoder.failed()) {
                Log::Warning("backend server closes connection {} ({}): oversized frame", s->id, s->address);
                return Kill(s);
            }
            // A client that sends faster than the store thread serves it waits, instead of piling
            // up its requests in memory.
            if (s->unhandledBytes > kMaxUnhandledBytes) {
                s->paused = true;
                return;
            }
            Read(s);
        });
    }

    // One request per admin connection, answered, then closed. Only the server's own user may
    // connect: the socket lives in the user-only data folder and the peer's uid is checked too.
    void AcceptAdmin() {
        admin->async_accept([this](std::error_code ec, asio::local::stream_protocol::socket socket) {
            if (ec) {
                if (admin->is_open()) AcceptAdmin();
                return;
            }
            ucred peer{};
            socklen_t length = sizeof peer;
            if (getsockopt(socket.native_handle(), SOL_SOCKET, SO_PEERCRED, &peer, &length) != 0 ||
                (peer.uid != geteuid() && peer.uid != 0)) {
                Log::Warning("backend server: an admin connection of another user was refused");
                return AcceptAdmin();
            }
            auto conn = std::make_shared<AdminConnection>(std::move(socket));
            ReadAdmin(conn);
            AcceptAdmin();
        });
    }

    struct AdminConnection {
        explicit AdminConnection(asio::local::stream_protocol::socket s) : socket(std::move(s)) {}
        asio::local::stream_protocol::socket socket;
        rooms::FrameDecoder decoder{wire::kMaxFrame};
        std::array<std::uint8_t, 16384> buffer{};
        rooms::SharedFrame reply;
    };

    void ReadAdmin(const std::shared_ptr<AdminConnection>& a) {
        a->socket.async_read_some(asio::buffer(a->buffer), [this, a](std::error_code ec, std::size_t n) {
            if (ec || !a->decoder.Feed(std::span(a->buffer.data(), n))) return;
            auto frame = a->decoder.Next();
            if (!frame) return ReadAdmin(a);
            auto body = wire::ParseBody(frame->body);
            UpdateMap values;
            if (body && body->contains("values") && (*body)["values"].is_object())
                for (auto& [path, value] : (*body)["values"].items()) values.emplace_back(path, value);
            store->Run([this, a, values = std::move(values)] {
                std::optional<std::string> error = values.empty()
                                                       ? std::optional<std::string>("malformed admin request")
                                                       : core->OperatorUpdate(values);
                auto reply = error
                                 ? wire::MakeFrame(wire::kFail, wire::EncodeFailure({*error, {{1, *error}}}))
                                 : wire::MakeFrame(wire::kOk, Json::object());
                if (!error)
                    Log::Info("backend server: an operator update of {} paths applied", values.size());
                asio::post(io, [a, reply] {
                    a->reply = reply;
                    asio::async_write(a->socket, asio::buffer(*a->reply), [a](std::error_code, std::size_t) {
                        std::error_code e;
                        a->socket.close(e);
                    });
                });
            });
        });
    }

    void Handled(ConnectionId id, std::size_t size) {
        auto it = sessions.find(id);
        if (it == sessions.end()) return;
        auto s = it->second;
        s->unhandledBytes -= std::min(s->unhandledBytes, size);
        if (s->paused && !s->dead && !s->closing && s->unhandledBytes <= kMaxUnhandledBytes) {
            s->paused = false;
            Read(s);
        }
    }

    void Tick() {
        timer.expires_after(std::chrono::milliseconds(static_cast<int>(cfg.pingInterval * 250)));
        timer.async_wait([this](std::error_code ec) {
            if (ec) return;
            double now = Now();
            std::vector<std::shared_ptr<Session>> all;
            for (auto& [id, s] : sessions) all.push_back(s);
            for (auto& s : all) {
                auto action = s->keepAlive.Poll(now);
                if (action == rooms::KeepAlive::Action::TimedOut)
                    Kill(s);
                else if (action == rooms::KeepAlive::Action::Ping && !s->closing)
                    Enqueue(s, wire::MakeFrame(wire::kPing, Json::object()));
            }
            Tick();
        });
    }

    asio::io_context io{1};
    tcp::acceptor acceptor;
    asio::steady_timer timer;
    BackendTcpSettings cfg;
    std::unique_ptr<BackendServer> core;
    std::shared_ptr<const IdTokenRegistry> idTokens;
    std::unordered_map<ConnectionId, std::shared_ptr<Session>> sessions;
    std::unordered_map<std::string, std::size_t> perAddress;
    ConnectionId nextId = 0;
    std::optional<asio::local::stream_protocol::acceptor> admin;
    std::filesystem::path adminPath;
    std::thread ioThread;
    std::mutex postMutex;
    bool posting = true;
    // Whatever updates came in while the store was busy commit together once it has caught up.
    std::unique_ptr<BackgroundWorker> store = std::make_unique<BackgroundWorker>([this] {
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
    if (!IsLoopback(d.cfg.bindAddress))
        throw std::runtime_error(
            "the backend serves passwords and tokens over plain TCP, so it binds only to a "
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
    d.adminPath = d.core->dataDir() / kAdminSocket;
    std::error_code removed;
    std::filesystem::remove(d.adminPath, removed);  // left by a killed server
    d.admin.emplace(d.io);
    asio::local::stream_protocol::endpoint adminEndpoint(d.adminPath.string());
    d.admin->open(adminEndpoint.protocol());
    d.admin->bind(adminEndpoint);
    std::filesystem::permissions(
        d.adminPath, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write, removed);
    d.admin->listen();
    d.AcceptAdmin();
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
    if (d.admin) {
        d.admin.reset();
        std::filesystem::remove(d.adminPath, ec);
    }
}

std::optional<std::string> BackendTcpServer::SendAdminUpdate(const std::filesystem::path& dataDir,
                                                             const UpdateMap& values) {
    try {
        asio::io_context io;
        asio::local::stream_protocol::socket socket(io);
        socket.connect(asio::local::stream_protocol::endpoint((dataDir / kAdminSocket).string()));
        Json map = Json::object();
        for (auto& [path, value] : values) map[path] = value;
        auto frame = wire::MakeFrame(wire::kRequest, {{"id", 1}, {"op", "Update"}, {"values", map}});
        asio::write(socket, asio::buffer(*frame));
        rooms::FrameDecoder decoder(wire::kMaxFrame);
        std::array<std::uint8_t, 4096> buffer{};
        for (;;) {
            std::size_t n = socket.read_some(asio::buffer(buffer));
            if (!decoder.Feed(std::span(buffer.data(), n)))
                return std::string("malformed answer from the server");
            if (auto reply = decoder.Next()) {
                if (reply->opcode == wire::kOk) return std::nullopt;
                auto body = wire::ParseBody(reply->body);
                return body ? wire::DecodeFailure(*body).message : std::string("refused");
            }
        }
    } catch (const std::exception& e) {
        return std::string("no backend server answers on ") + (dataDir / kAdminSocket).string() + ": " +
               e.what();
    }
}

}  // namespace platform::backend
