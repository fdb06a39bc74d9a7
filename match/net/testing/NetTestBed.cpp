/*
 * Builds several clients around one in-process hub and drives them frame by frame, so network
 * tests run without real waiting. Each client has its own world, which is made current while its
 * objects are built, used or destroyed. Tests usually call ConnectAll(), then MeetInRoom(), then
 * step until a condition holds.
 */
#include "match/net/testing/NetTestBed.h"

namespace Varnel::Games::testing {

platform::rooms::ServerSettings NetTestBed::DefaultSettings() {
    platform::rooms::ServerSettings s;
    s.appIds = {kAppId};
    s.lobbyInterval = 0;
    return s;
}

NetTestBed::NetTestBed(int clients, platform::rooms::ServerSettings settings, int latencyFrames)
    : hub_(std::move(settings), latencyFrames) {
    for (int i = 0; i < clients; ++i) {
        auto peer = std::make_unique<Peer>();
        platform::engine::testing::TestWorldSettings ws;
        // A fixed seed per client, 1000, 1001 and so on, gives each world its own repeatable seed.
        ws.seed = 1000 + i;
        peer->world = std::make_unique<platform::engine::testing::TestWorld>(ws);
        platform::engine::World::Scope scope(*peer->world);
        auto& client = peer->client();
        client.setTransportFactory(hub_.Factory());
        platform::rooms::ClientSettings cs;
        cs.userId = "user-" + std::to_string(i);
        cs.autoReconnect = false;
        client.Configure(cs);
        peer->connection = std::make_unique<Varnel::BaseNetworking::NetConnection>(*peer->world);
        peer->matchMaker = std::make_unique<Varnel::BaseNetworking::NetMatchMaker>(*peer->connection);
        peers_.push_back(std::move(peer));
    }
}

NetTestBed::~NetTestBed() {
    for (auto& p : peers_) {
        // Remove() leaves an empty slot behind.
        if (!p) continue;
        platform::engine::World::Scope scope(*p->world);
        // The match maker was built on the connection and the connection on the world, so they go
        // in that order, with the world still current.
        p->matchMaker.reset();
        p->connection.reset();
        p->world.reset();
    }
}

void NetTestBed::Step(int frames) {
    for (int f = 0; f < frames; ++f) {
        hub_.Step();
        for (auto& p : peers_)
            if (p) p->world->RunFrames(1);
    }
}

bool NetTestBed::StepUntil(const std::function<bool()>& condition, int maxFrames) {
    // The condition is tested before each step and once more after the last, so one that already
    // holds costs no frame.
    for (int f = 0; f < maxFrames; ++f) {
        if (condition()) return true;
        Step();
    }
    return condition();
}

bool NetTestBed::ConnectAll() {
    for (size_t i = 0; i < peers_.size(); ++i) With(i, [&] { peers_[i]->connection->Connect(kAppId, "sa"); });
    return StepUntil([&] {
        for (auto& p : peers_)
            if (p && !p->connection->InLobby()) return false;
        return true;
    });
}

bool NetTestBed::MeetInRoom(const std::string& room, size_t creator, const platform::rooms::RoomOptions& options) {
    // The creator must be inside before the others try to join. They then enter one at a time in
    // index order, and each wait has its own frame limit.
    With(creator, [&] { peers_[creator]->matchMaker->CreateRoom(room, options); });
    if (!StepUntil([&] { return peers_[creator]->client().inRoom(); })) return false;
    for (size_t i = 0; i < peers_.size(); ++i) {
        if (i == creator || !peers_[i]) continue;
        With(i, [&] { peers_[i]->matchMaker->JoinRoom(room); });
        if (!StepUntil([&] { return peers_[i]->client().inRoom(); })) return false;
    }
    Step(3);
    return true;
}

void NetTestBed::With(size_t i, const std::function<void()>& fn) {
    // at() checks the range only; the peer must not have been removed.
    platform::engine::World::Scope scope(*peers_.at(i)->world);
    fn();
}

void NetTestBed::Remove(size_t i) {
    auto& p = peers_.at(i);
    platform::engine::World::Scope scope(*p->world);
    p->matchMaker.reset();
    p->connection.reset();
    p->world.reset();
    // Empties the slot without erasing it, so other peers keep their indexes and size() stays the
    // same.
    p.reset();
}

}  // namespace Varnel::Games::testing
