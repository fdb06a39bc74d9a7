#include "scenes/MatchStarter.h"

#include "match/engine/GameRoomManager.h"
#include "match/engine/harness/MatchClient.h"
#include "match/net/NetRoom.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/World.h"
#include "platform/ui/Canvas.h"
#include "scenes/MatchScene.h"
#include "scenes/QuickMatch.h"
#include "table/presentation/TableScene.h"
#include "table/waiting/StartingGameView.h"

using namespace Varnel::Games;

void MatchStarter::Start() {
    if (!room) {
        platform::engine::Log::Error("match scene: no room manager for the waiting room");
        return;
    }
    // Without a room there are no seats to wait for.
    if (!Varnel::BaseNetworking::NetRoom::InRoom()) return;
    // On the table's screen the waiting room goes with the match scene (on the hub's canvas, which
    // outlives it, a room left before the start would stay over the menu) and keeps clear of a banner
    // as the table does.
    auto* scene = world().FindObjectOfType<MatchScene>();
    auto* players = scene && scene->table ? scene->table->players : nullptr;
    auto* parent = scene && scene->table ? scene->table->screen : nullptr;
    if (!parent) {
        parent = world().CreateGameObject("WaitingCanvas");
        parent->AddComponent<platform::ui::Canvas>();
    }
    view = platform::engine::Ref<StartingGameView>(StartingGameView::Build(*parent, *room, players));
}

void MatchStarter::Update() {
    if (!quickMatch || !quickMatch->startRequested) return;
    quickMatch->startRequested = false;
    if (auto* v = view.Get()) v->StartGameButton();
}
