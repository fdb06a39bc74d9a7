/*
 * Moves the app to the match scene when the local client joins a room. Constructor receives the
 * connection and the matchmaker, Awake subscribes to their events, and OnDestroy gives the tokens
 * back. A join hides the banner, pauses the room's messages and then asks for the scene.
 */
#include "scenes/TrucoApp.h"

#include "framework/hub/IBannerAds.h"
#include "framework/hub/VNTools.h"
#include "framework/panels/MessageView.h"
#include "framework/panels/VNMessages.h"
#include "framework/sceneflow/VNScenes.h"
#include "match/net/NetConnection.h"
#include "match/net/NetMatchMaker.h"
#include "platform/render/Renderer.h"

namespace Varnel::Games {

void TrucoApp::Constructor(BaseNetworking::NetConnection& connection,
                           BaseNetworking::NetMatchMaker& matchMaker) {
    // The pointers are borrowed, not owned. They must be set before Awake, which skips the
    // subscription for a null one and does not try again.
    Connection = &connection;
    MatchMaker = &matchMaker;
}

void TrucoApp::Awake() {
    if (Connection) disconnectToken_ = Connection->OnDisconnect.Add(this, &TrucoApp::OnDisconected);
    if (MatchMaker) joinToken_ = MatchMaker->OnJoinRoom.Add(this, &TrucoApp::OnJoinedRoom);
    world().Service<platform::render::Renderer>().SetScreenNeverSleeps(true);
}

void TrucoApp::OnDestroy() {
    if (Connection) Connection->OnDisconnect.Remove(disconnectToken_);
    if (MatchMaker) MatchMaker->OnJoinRoom.Remove(joinToken_);
}

void TrucoApp::OnDisconected(platform::rooms::DisconnectCause) {}

void TrucoApp::OnJoinedRoom(platform::rooms::Room&) {
    if (auto* banner = VNTools::Get<IBannerAds>()) banner->Hide();
    // Nothing of the room is dispatched until the match scene is ready; its room manager resumes it.
    if (Connection) Connection->client().setMessageQueueRunning(false);
    if (auto* scenes = VNTools::Scene())
        scenes->Load(TrucoScene::GAME, LoadingType::fadeLoading, RemoteConfigEnum::none);
}

void TrucoApp::ShowConnectionErrorMessage() {
    if (auto* messages = VNTools::Messages())
        if (auto* panel = messages->panel.Get()) panel->CloseMessage(false);
}

}  // namespace Varnel::Games
