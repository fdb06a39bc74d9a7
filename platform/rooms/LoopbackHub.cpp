/*
 * Joins client transports to a RoomServer in one process, without sockets and with time that moves
 * only when Step is called. Each direction is a queue whose items carry the step they fall due,
 * the current step plus the latency. Step opens links, hands client frames to the server, advances
 * it and then delivers its frames, running the callbacks as it goes. Transports hold the hub
 * weakly and find their link by id, so sending or closing on a link that has gone does nothing.
 */
#include "platform/rooms/LoopbackHub.h"

#include <vector>

namespace platform::rooms {

namespace {
struct Due {
    std::int64_t step;
    SharedFrame frame;
};
}  // namespace

struct LoopbackHub::Impl : ServerSink {
    struct Link {
        ConnectionId id = 0;
        const engine::World* world = nullptr;
        TransportEvents events;
        std::int64_t openAt = 0;
        bool open = false;
        std::deque<Due> toClient;
        std::optional<std::int64_t> closeAt;  // server or client asked to close, after what is queued
        DisconnectCause closeCause = DisconnectCause::DisconnectByServer;
    };

    // limits is filled before the body moves settings away. The server is built in the body, when
    // the links and queues that its sink calls touch already exist.
    Impl(ServerSettings settings, int latency, double frame, LobbyDirectory* lobby)
        : limits(settings.addressLimits()), latency(latency), frame(frame) {
        server = lobby ? std::make_unique<RoomServer>(std::move(settings), *this, *lobby, limits)
                       : std::make_unique<RoomServer>(std::move(settings), *this);
    }

    void Send(ConnectionId id, const SharedFrame& f) override {
        auto it = links.find(id);
        if (it != links.end()) it->second->toClient.push_back({step + latency, f});
    }
    void Close(ConnectionId id) override {
        auto it = links.find(id);
        // The first request fixes the time; asking again does not push it back.
        if (it != links.end() && !it->second->closeAt) it->second->closeAt = step + latency;
    }

    void Finish(Link& link, DisconnectCause cause) {
        // Events are copied because the erase may free the link. The link goes first, so a closed
        // callback that reconnects or destroys its transport no longer finds it.
        auto events = link.events;
        links.erase(link.id);
        if (events.closed) events.closed(cause);
    }

    AddressLimits limits;
    std::unique_ptr<RoomServer> server;
    int latency;
    double frame;
    bool reachable = true;
    std::int64_t step = 0;
    ConnectionId nextId = 0;
    std::map<ConnectionId, std::shared_ptr<Link>> links;
    std::deque<std::pair<std::int64_t, std::pair<ConnectionId, SharedFrame>>> toServer;
};

namespace {

class LoopbackTransport : public ClientTransport {
  public:
    LoopbackTransport(std::weak_ptr<LoopbackHub::Impl> hub, const engine::World* world)
        : hub_(std::move(hub)), world_(world) {}
    ~LoopbackTransport() override {
        auto hub = hub_.lock();
        // Id 0 means Open never made a link. Below, the link is erased before the server is told,
        // so anything the server still sends to it is dropped, and the client gets no closed
        // event.
        if (!hub || id_ == 0) return;
        auto it = hub->links.find(id_);
        if (it == hub->links.end()) return;
        bool wasOpen = it->second->open;
        hub->links.erase(it);
        if (wasOpen) hub->server->OnDisconnected(id_);
    }

    void Open(const std::string&, TransportEvents events) override {
        auto hub = hub_.lock();
        if (!hub) {
            if (events.closed) events.closed(DisconnectCause::ExceptionOnConnect);
            return;
        }
        auto link = std::make_shared<LoopbackHub::Impl::Link>();
        link->id = id_ = ++hub->nextId;
        link->world = world_;
        link->events = std::move(events);
        link->openAt = hub->step + hub->latency;
        hub->links[id_] = link;
    }

    void Send(SharedFrame frame) override {
        auto hub = hub_.lock();
        if (!hub || !hub->links.count(id_)) return;
        hub->toServer.push_back({hub->step + hub->latency, {id_, std::move(frame)}});
    }

    void Close() override {
        auto hub = hub_.lock();
        if (!hub) return;
        auto it = hub->links.find(id_);
        if (it == hub->links.end()) return;
        // The server sees the close after the frames sent before it; the client hears back after that.
        hub->toServer.push_back({hub->step + hub->latency, {id_, nullptr}});
    }

    bool Flush(std::chrono::milliseconds) override { return true; }

  private:
    std::weak_ptr<LoopbackHub::Impl> hub_;
    const engine::World* world_;
    ConnectionId id_ = 0;
};

}  // namespace

LoopbackHub::LoopbackHub(ServerSettings settings, int latencyFrames, double frameSeconds)
    : impl_(std::make_shared<Impl>(std::move(settings), latencyFrames, frameSeconds, nullptr)) {}

LoopbackHub::LoopbackHub(ServerSettings settings, LobbyDirectory& lobby, int latencyFrames,
                         double frameSeconds)
    : impl_(std::make_shared<Impl>(std::move(settings), latencyFrames, frameSeconds, &lobby)) {}

LoopbackHub::~LoopbackHub() = default;

RoomServer& LoopbackHub::server() {
    return *impl_->server;
}

TransportFactory LoopbackHub::Factory() {
    // A factory that outlives the hub does not keep the server alive; its transports then fail in
    // Open with ExceptionOnConnect.
    std::weak_ptr<Impl> weak = impl_;
    return [weak](engine::World& world) { return std::make_unique<LoopbackTransport>(weak, &world); };
}

void LoopbackHub::setLatency(int frames) {
    // Items already queued keep the step they were given.
    impl_->latency = frames < 0 ? 0 : frames;
}
// Consulted only when a link is due to open, so open links carry on.
void LoopbackHub::setReachable(bool reachable) {
    impl_->reachable = reachable;
}
double LoopbackHub::now() const {
    return static_cast<double>(impl_->step) * impl_->frame;
}
std::size_t LoopbackHub::linkCount() const {
    return impl_->links.size();
}

void LoopbackHub::DropAll() {
    // Finish erases from the map, so the loop runs over a copy, which also keeps each link alive.
    // Frames still queued for the server are skipped later, because ids are not reused.
    auto links = impl_->links;
    for (auto& [id, link] : links) {
        if (link->open) impl_->server->OnDisconnected(id);
        impl_->Finish(*link, DisconnectCause::ServerTimeout);
    }
}

void LoopbackHub::Drop(const engine::World& world) {
    auto links = impl_->links;
    for (auto& [id, link] : links) {
        if (link->world != &world) continue;
        if (link->open) impl_->server->OnDisconnected(id);
        impl_->Finish(*link, DisconnectCause::ServerTimeout);
    }
}

void LoopbackHub::Step() {
    auto& h = *impl_;
    ++h.step;
    // Links whose connection is due.
    std::vector<std::shared_ptr<Impl::Link>> opening;
    for (auto& [id, link] : h.links)
        if (!link->open && link->openAt <= h.step) opening.push_back(link);
    // Opening comes before delivery: with a latency of 2, an Open and a Send at step 0 both fall
    // due at step 2, and the frame finds its link open.
    for (auto& link : opening) {
        if (!h.reachable) {
            h.Finish(*link, DisconnectCause::ExceptionOnConnect);
            continue;
        }
        link->open = true;
        if (link->events.opened) link->events.opened();
        h.server->OnConnected(link->id, "127.0.0.1");
    }
    // Client to server, in send order.
    while (!h.toServer.empty() && h.toServer.front().first <= h.step) {
        auto [id, frame] = h.toServer.front().second;
        h.toServer.pop_front();
        auto it = h.links.find(id);
        if (it == h.links.end() || !it->second->open) continue;
        if (!frame) {
            h.server->OnDisconnected(id);
            it->second->closeCause = DisconnectCause::ClientRequest;
            // A close the server asked for earlier keeps its time; otherwise the link can end
            // within this same step.
            if (!it->second->closeAt) it->second->closeAt = h.step;
            continue;
        }
        auto& bytes = *frame;
        h.server->OnFrame(id, bytes[4], std::span(bytes).subspan(kFrameHeaderSize));
    }
    h.server->Advance(now());
    // Server to clients.
    auto links = h.links;
    for (auto& [id, link] : links) {
        while (!link->toClient.empty() && link->toClient.front().step <= h.step) {
            // Taken off the queue before the callback runs. The body is copied for the client
            // because other recipients may share the frame.
            auto frame = std::move(link->toClient.front().frame);
            link->toClient.pop_front();
            if (link->events.frame)
                link->events.frame((*frame)[4], Bytes(frame->begin() + kFrameHeaderSize, frame->end()));
        }
        // The queue must be empty as well, so frames sent before the close still arrive when a
        // lowered latency made the close due first.
        if (link->closeAt && *link->closeAt <= h.step && link->toClient.empty())
            h.Finish(*link, link->closeCause);
    }
}

}  // namespace platform::rooms
