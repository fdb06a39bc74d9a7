/*
 * Drives the room client through connecting, entering the lobby and going offline, and passes its
 * callbacks on as events. Connect sets isConnecting_; a refusal, OnConnectedToMaster or
 * OnDisconnected clears it. Reaching the master server leads on to JoinLobby, and OnConnect is
 * raised only once the lobby is joined. ConnectOffline runs as a routine that checks the same flag
 * frame by frame, so it relies on those callbacks arriving.
 */
#include "match/net/NetConnection.h"

#include "match/net/RoutineExecutor.h"
#include "platform/engine/Log.h"
#include "platform/engine/World.h"

namespace Varnel::BaseNetworking {

NetConnection::NetConnection(platform::engine::World& world)
    : world_(world), client_(world.Service<platform::rooms::Client>()) {
    client_.AddCallbacks(this);
}

NetConnection::~NetConnection() {
    // Looks the service up again instead of using client_, so a world that no longer holds the
    // client is not touched through a dangling reference.
    if (auto* client = world_.FindService<platform::rooms::Client>()) client->RemoveCallbacks(this);
}

bool NetConnection::Connect(const std::string& appId, const std::string& region) {
    if (isConnecting_) return false;
    isConnecting_ = true;
    platform::rooms::AppSettings app;
    app.appId = appId;
    app.fixedRegion = region;
    app.appVersion = kAppVersion;
    bool started = client_.Connect(app);
    // A refused attempt must not leave the flag set: nothing else would clear it.
    if (!started) isConnecting_ = false;
    return started;
}

void NetConnection::JoinLobby() {
    auto state = client_.state();
    if (state == platform::rooms::ClientState::JoiningLobby || state == platform::rooms::ClientState::InLobby)
        return;
    client_.JoinLobby();
}

void NetConnection::Disconnect() {
    client_.Disconnect();
}

void NetConnection::ConnectOffline(std::function<void()> callback, float limit,
                                   std::function<void()> gaveUp) {
    auto* host = RoutineExecutor::Instance();
    if (!host) return;
    // The lambda captures nothing and takes everything as parameters: these are kept in the
    // coroutine's frame, while captures would die with the temporary lambda at the first
    // suspension.
    host->StartRoutine([](RoutineExecutor* host, NetConnection* self, std::function<void()> done, float limit,
                          std::function<void()> gaveUp) -> platform::engine::Routine {
        float waited = 0;
        // Both waits share one budget: with a limit of 10, an attempt that takes 7 seconds leaves
        // 3 for the disconnect.
        const auto inTime = [&] { return limit <= 0 || waited < limit; };
        while (self->IsConnecting() && inTime()) {
            co_await platform::engine::NextFrame{};
            waited += host->world().clock().deltaTime();
        }
        // If time ran out during the attempt, the attempt is left running rather than cut off.
        if (!self->IsConnecting()) self->Disconnect();
        while (self->client_.isConnected() && inTime()) {
            co_await platform::engine::NextFrame{};
            waited += host->world().clock().deltaTime();
        }
        if (self->IsConnecting() || self->client_.isConnected()) {
            platform::engine::Log::Warning("the room client did not let go within {} s; staying online",
                                           limit);
            if (gaveUp) gaveUp();
            co_return;
        }
        self->SetIsOffline(true);
        if (done) done();
    }(host, this, std::move(callback), limit, std::move(gaveUp)));
}

bool NetConnection::InLobby() const {
    return client_.inLobby();
}
bool NetConnection::IsConnected() const {
    return client_.offline() || client_.isConnectedAndReady();
}
bool NetConnection::IsOffline() const {
    return client_.offline();
}
void NetConnection::SetIsOffline(bool offline) {
    client_.setOffline(offline);
}

void NetConnection::OnConnectedToMaster() {
    isConnecting_ = false;
    // Offline mode has no lobby to enter, so the chain to OnConnect stops here.
    if (!client_.offline()) JoinLobby();
}

void NetConnection::OnJoinedLobby() {
    platform::engine::Log::Info("OnJoinedLobby()");
    OnConnect();
}

void NetConnection::OnDisconnected(platform::rooms::DisconnectCause cause) {
    isConnecting_ = false;
    OnDisconnect(cause);
}

void NetConnection::OnRoomListUpdate(const std::vector<platform::rooms::RoomInfo>&) {
    if (client_.isConnected()) PlayersOn(client_.countOfPlayersOnline());
}

}  // namespace Varnel::BaseNetworking
