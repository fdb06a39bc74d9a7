#include "menus/LobbyManager.h"

#include "framework/hub/VNTools.h"
#include "framework/panels/MessageView.h"
#include "framework/panels/VNMessages.h"
#include "framework/services/BackendTexts.h"
#include "match/net/NetConnection.h"
#include "match/net/NetMatchMaker.h"
#include "menus/LobbyRules.h"
#include "platform/engine/Log.h"
#include "platform/rooms/Tls.h"

using platform::engine::Log;

void LobbyManager::Constructor(Varnel::BaseNetworking::NetConnection& connection,
                               Varnel::BaseNetworking::NetMatchMaker& matchMaker) {
    Connection = &connection;
    MatchMaker = &matchMaker;
}

void LobbyManager::Start() {
    if (!Connection) return;
    connectToken_ = Connection->OnConnect.Add([this] {
        Log::Info("lobby: joined");
        OnConnectionChanged();
    });
    disconnectToken_ =
        Connection->OnDisconnect.Add([this](platform::rooms::DisconnectCause c) { OnDisconnect(c); });
    subscribed_ = true;
    if (connectOnWake) Connect();
}

void LobbyManager::OnDestroy() {
    if (subscribed_ && Connection) {
        Connection->OnConnect.Remove(connectToken_);
        Connection->OnDisconnect.Remove(disconnectToken_);
    }
    subscribed_ = false;
}

bool LobbyManager::InLobby() const {
    return Connection && Connection->InLobby();
}

void LobbyManager::Connect() {
    if (!Connection) return;
    // Back from an online match the client is still connected: the lobby is enough. Back from an
    // offline one, Connect leaves the offline mode.
    if (Connection->InLobby()) return;
    if (!Connection->IsOffline() && Connection->IsConnected()) {
        Connection->JoinLobby();
        return;
    }
    Log::Info("Connecting...");
    Connection->Connect(_serverAppId, _serverRegion);
}

void LobbyManager::OnDisconnect(platform::rooms::DisconnectCause cause) {
    Log::Info("lobby: disconnected ({})", static_cast<int>(cause));
    // The panels show the notice whatever the cause; the client's own loop does the reconnecting.
    OnConnectionChanged();
    if (cause == platform::rooms::DisconnectCause::SecureLinkFailed) {
        // Never a silent fallback to clear text: the player learns why there is no lobby.
        if (auto* messages = VNTools::Messages())
            if (auto* panel = messages->panel.Get())
                panel->ShowResult(BackendTexts::kAttention, platform::rooms::kSecureLinkFailedText);
        return;
    }
    if (LobbyRules::OnDisconnect(cause) == LobbyRules::DisconnectReaction::ReconnectAndCloseMessage &&
        showConnectionErrorMessage)
        showConnectionErrorMessage();
}
