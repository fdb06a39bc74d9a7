/*
 * Runs a room server inside the game's process and points the room client at it. StartFallback
 * binds the port first and only then hands the server to a thread, so a failed start leaves the
 * object as it was. Stop, which the destructor also calls, ends that thread before the server is
 * freed. ConfigureClient is a separate step that copies the current address into the client.
 */
#include "scenes/LobbyServer.h"

#include <system_error>

#include "menus/LobbyManager.h"
#include "platform/engine/Log.h"
#include "platform/engine/World.h"
#include "platform/rooms/Client.h"
#include "platform/rooms/TcpTransport.h"

using platform::engine::Log;

LobbyServer::LobbyServer(platform::engine::World& world) : world_(world) {}

LobbyServer::~LobbyServer() {
    Stop();
}

bool LobbyServer::StartFallback(std::uint16_t port) {
    if (server_) return true;
    platform::rooms::TcpServerSettings tcp;
    // The game's own host serves this machine only.
    tcp.bindAddress = "127.0.0.1";
    tcp.port = port;
    tcp.threads = 1;
    platform::rooms::ServerSettings core;
    core.appIds = {LobbyManager::kAppId};
    // The match's room manager (view 2) takes seat and join requests from players who own none of
    // its views, as the stand-alone server allows.
    core.openRpcs = {"2:RPC_TryGetSlot", "2:RPC_PlayerJoinGame"};
    auto server = std::make_unique<platform::rooms::TcpRoomServer>(tcp, core);
    try {
        server->Start();
    } catch (const std::system_error& e) {
        Log::Info("lobby: 127.0.0.1:{} is taken ({}), using the server there", port, e.what());
        return false;
    }
    // Read back after Start, since a requested port of 0 has no real number before that.
    port_ = server->port();
    server_ = std::move(server);
    // The thread holds a bare pointer, so server_ must outlive it: Stop joins before the reset.
    thread_ = std::thread([server = server_.get()] { server->Run(); });
    address = "127.0.0.1:" + std::to_string(port_);
    enabled = true;
    Log::Info("lobby: hosting the room server on {}", address);
    return true;
}

void LobbyServer::Stop() {
    if (!server_) return;
    server_->Stop();
    if (thread_.joinable()) thread_.join();
    server_.reset();
    Log::Info("lobby: the room server on 127.0.0.1:{} stopped", port_);
}

void LobbyServer::ConfigureClient() {
    auto& client = world_.Service<platform::rooms::Client>();
    auto settings = client.settings();
    // The other settings stay as they were; with the region list empty, this is the one address
    // left.
    settings.defaultAddress = address;
    settings.regionAddresses.clear();
    client.Configure(settings);
}
