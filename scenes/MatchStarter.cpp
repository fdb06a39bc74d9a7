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
    auto* scene = world().FindObjectOfType<MatchScene>();
    auto* players = scene && scene->table ? scene->table->players : nullptr;
    // On the table's screen, so the waiting room keeps clear of a banner as the table does.
    auto* parent = scene && scene->table ? scene->table->screen : nullptr;
    if (!parent) {
        auto* canvas = world().FindObjectOfType<platform::ui::Canvas>();
        parent = canvas ? &canvas->gameObject() : nullptr;
    }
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
