/*
 * Joins a backend server to its clients inside one process. A link hands a client's frame straight
 * to the server, while what goes back is posted to the queue of the client's world, so transport
 * events are not raised inside the client's own call. Work the server defers is kept in the hub's
 * job list until Pump runs it, from a linked world's Dispatch phase or by hand. Links and server
 * callbacks hold the hub weakly and do nothing once it is gone.
 */
#include "platform/backend/testing/BackendLoopback.h"

#include <deque>
#include <map>
#include <mutex>
#include <stdexcept>

#include "platform/engine/World.h"

namespace platform::backend::testing {

class LoopbackLink;

// The hub shared by the server's callbacks and the links. The link pointers are not owned: a link
// enters itself in Open and leaves in Cut or its destructor. The mutex guards the job list alone;
// the rest belongs to the test's thread.
struct BackendLoopback::Impl {
    std::unique_ptr<BackendServer> server;
    std::map<BackendServer::ConnectionId, LoopbackLink*> links;
    BackendServer::ConnectionId nextId = 1;
    bool reachable = true;
    std::mutex mutex;
    std::deque<std::function<void()>> jobs;

    void Pump() {
        // The jobs are taken out under the lock and run without it, since a job may make the
        // server post another, which locks the same mutex. Such a new job waits for the next Pump.
        std::deque<std::function<void()>> batch;
        {
            std::lock_guard lock(mutex);
            batch.swap(jobs);
        }
        for (auto& job : batch) job();
        if (server) server->CommitWaiting();
    }
    void Disconnect(BackendServer::ConnectionId id);
};

class LoopbackLink : public rooms::ClientTransport {
  public:
    LoopbackLink(std::shared_ptr<BackendLoopback::Impl> hub, engine::World& world)
        : hub_(hub), world_(world) {
        // The hook must not keep the hub alive for as long as the world keeps the hook.
        std::weak_ptr<BackendLoopback::Impl> weak = hub;
        hook_ = world.AddFrameHook(engine::FramePhase::Dispatch, [weak] {
            if (auto h = weak.lock()) h->Pump();
        });
    }
    ~LoopbackLink() override {
        world_.RemoveFrameHook(hook_);
        if (auto hub = hub_.lock(); hub && id_) {
            auto id = id_;
            // The link is taken off the map before the server hears of it, so a frame sent during
            // Disconnected finds no link that is being destroyed.
            id_ = 0;
            hub->links.erase(id);
            hub->server->Disconnected(id);
        }
    }

    void Open(const std::string&, rooms::TransportEvents events) override {
        events_ = std::move(events);
        auto hub = hub_.lock();
        // The id stays 0 after a failed attempt, which turns later Send and Close calls into
        // no-ops.
        if (!hub || !hub->reachable)
            return Post([ev = events_.closed] {
                if (ev) ev(rooms::DisconnectCause::ExceptionOnConnect);
            });
        id_ = hub->nextId++;
        // Entered before Connected, so that a frame the server sends within that call finds its
        // link.
        hub->links[id_] = this;
        hub->server->Connected(id_, "127.0.0.1");
        // The job carries its own copy of the callback, so it does not touch the link, which may
        // be gone when the queue drains.
        Post([ev = events_.opened] {
            if (ev) ev();
        });
    }

    void Send(rooms::SharedFrame frame) override {
        auto hub = hub_.lock();
        if (!hub || !id_ || !frame || frame->size() < rooms::kFrameHeaderSize) return;
        std::uint8_t opcode = (*frame)[4];
        hub->server->Received(id_, opcode, std::span(*frame).subspan(rooms::kFrameHeaderSize));
        // Nothing else waits here: each request commits as it comes.
        hub->server->CommitWaiting();
    }

    void Close() override {
        if (!id_) return;
        Cut(rooms::DisconnectCause::ClientRequest);
    }

    // Send has already handed its frame to the server when it returns, so nothing is left to
    // flush.
    bool Flush(std::chrono::milliseconds) override { return true; }

    // From the server.
    void Deliver(const rooms::SharedFrame& frame) {
        if (!frame || frame->size() < rooms::kFrameHeaderSize) return;
        // The body is copied because the job runs later and gives its bytes away, while the frame
        // is shared.
        rooms::Bytes body(frame->begin() + rooms::kFrameHeaderSize, frame->end());
        std::uint8_t opcode = (*frame)[4];
        Post([ev = events_.frame, opcode, body = std::move(body)]() mutable {
            if (ev) ev(opcode, std::move(body));
        });
    }

    void Cut(rooms::DisconnectCause cause) {
        auto hub = hub_.lock();
        if (!hub || !id_) return;
        auto id = id_;
        // Clearing the id first makes a second Cut return early, so closed is posted once per
        // connection.
        id_ = 0;
        hub->links.erase(id);
        hub->server->Disconnected(id);
        Post([ev = events_.closed, cause] {
            if (ev) ev(cause);
        });
    }

  private:
    void Post(std::function<void()> fn) { world_.queue().Post(std::move(fn)); }

    std::weak_ptr<BackendLoopback::Impl> hub_;
    engine::World& world_;
    engine::World::HookId hook_ = 0;
    rooms::TransportEvents events_;
    BackendServer::ConnectionId id_ = 0;
};

void BackendLoopback::Impl::Disconnect(BackendServer::ConnectionId id) {
    // The link may have gone between the close request and this job; an unknown id is ignored.
    auto it = links.find(id);
    if (it != links.end()) it->second->Cut(rooms::DisconnectCause::DisconnectByServer);
}

BackendLoopback::BackendLoopback(BackendServerSettings settings) : impl_(std::make_shared<Impl>()) {
    // The hub owns the server, which keeps these callbacks; a strong pointer in them would be a
    // cycle that is not freed.
    std::weak_ptr<Impl> weak = impl_;
    BackendServer::Outlet outlet;
    outlet.send = [weak](BackendServer::ConnectionId id, rooms::SharedFrame frame) {
        auto hub = weak.lock();
        if (!hub) return;
        if (auto it = hub->links.find(id); it != hub->links.end()) it->second->Deliver(frame);
    };
    outlet.close = [weak](BackendServer::ConnectionId id) {
        auto hub = weak.lock();
        if (!hub) return;
        // Not inside the server's own call: it finishes with the connection first.
        std::lock_guard lock(hub->mutex);
        hub->jobs.push_back([weak, id] {
            if (auto h = weak.lock()) h->Disconnect(id);
        });
    };
    outlet.post = [weak](std::function<void()> job) {
        auto hub = weak.lock();
        if (!hub) return;
        std::lock_guard lock(hub->mutex);
        hub->jobs.push_back(std::move(job));
    };
    impl_->server = std::make_unique<BackendServer>(std::move(settings), std::move(outlet));
    std::string error;
    if (!impl_->server->Open(&error)) throw std::runtime_error(error);
}

BackendLoopback::~BackendLoopback() {
    // Cuts the links while the server still exists, then runs what it had deferred up to then.
    DropAll();
    impl_->Pump();
}

BackendServer& BackendLoopback::server() {
    return *impl_->server;
}

std::function<std::unique_ptr<rooms::ClientTransport>(engine::World&)> BackendLoopback::Factory() {
    auto hub = impl_;
    return [hub](engine::World& world) -> std::unique_ptr<rooms::ClientTransport> {
        return std::make_unique<LoopbackLink>(hub, world);
    };
}

void BackendLoopback::DropAll() {
    // Cut erases from the map, so the links are gathered first and the map is not changed while it
    // is walked.
    std::vector<LoopbackLink*> all;
    for (auto& [id, link] : impl_->links) all.push_back(link);
    for (auto* link : all) link->Cut(rooms::DisconnectCause::DisconnectByServer);
}

void BackendLoopback::setReachable(bool reachable) {
    impl_->reachable = reachable;
}

std::size_t BackendLoopback::linkCount() const {
    return impl_->links.size();
}

void BackendLoopback::Pump() {
    impl_->Pump();
}

}  // namespace platform::backend::testing
