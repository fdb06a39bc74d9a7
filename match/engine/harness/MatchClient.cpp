/*
 * Builds one client's match scene and wires its parts together before switching the objects on.
 * Each seat object gets its own decider, and LocalSeatController later uses the one for the seat
 * this client plays. The room's start event is what sets the table listening to the engines.
 */
#include "match/engine/harness/MatchClient.h"

#include <string>

#include "match/engine/BotController.h"
#include "match/engine/GameManager.h"
#include "match/engine/GameRoomManager.h"
#include "match/engine/MatchManager.h"
#include "match/engine/MatchSceneObjects.h"
#include "match/engine/NetTrucoPlayer.h"
#include "match/engine/PlayerManager.h"
#include "match/engine/TurnManager.h"
#include "match/engine/harness/HeadlessTable.h"
#include "match/engine/harness/LocalSeatController.h"
#include "match/engine/harness/ScriptedController.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"

namespace Varnel::Games::harness {

MatchClient::MatchClient(platform::engine::World& w, const MatchConfig& config, LocalSeat local)
    : world(w), config_(config) {
    auto objects = MatchSceneObjects::Create(world);
    objects.CreateSeats(world);
    auto* engines = objects.engines;
    auto* roomObject = objects.roomObject;
    match = objects.match;
    game = objects.game;
    turn = objects.turn;
    table = engines->AddComponent<HeadlessTable>();
    room = objects.room;
    players = objects.players;
    seats = objects.seats;

    std::array<ISeatFigure*, 4> figures{};
    for (int i = 0; i < 4; ++i) {
        auto* seatObject = &seats[static_cast<size_t>(i)]->gameObject();
        if (local == LocalSeat::Scripted) {
            auto* s = seatObject->AddComponent<ScriptedController>();
            scripted[static_cast<size_t>(i)] = s;
            localControllers[static_cast<size_t>(i)] = s;
        } else {
            localControllers[static_cast<size_t>(i)] = seatObject->AddComponent<BotController>();
        }
        // The figures live inside the table component, so the table must exist before this loop
        // and outlast their use.
        figures[static_cast<size_t>(i)] = &table->Figures()[static_cast<size_t>(i)];
    }
    table->shuffleSeconds = config.shuffleSeconds;
    table->tutorial = config.tutorial;
    players->SetScene(seats, figures);
    players->SetTable(table);
    match->SetPlayerManager(players);
    localSeat = roomObject->AddComponent<LocalSeatController>();
    localSeat->Setup(seats, localControllers);
    players->SetUIController(localSeat);
    room->Constructor(*players, *match);
    table->Attach(turn, game, match, players);
    room->OnStartGame.Add([t = table] { t->OnStartGame(); });

    // Activation waits until the wiring is done, so components that start working once active find
    // their partners already set.
    engines->SetActive(true);
    roomObject->SetActive(true);
    for (auto* seat : seats) seat->gameObject().SetActive(true);
}
// The table, which owns the figures handed to the player manager, sits on the engines' object, and
// that goes last. The member pointers are not cleared, so nothing may use them after this call.
void MatchClient::Destroy() {
    for (auto* seat : seats) world.DestroyImmediate(&seat->gameObject());
    world.DestroyImmediate(&room->gameObject());
    world.DestroyImmediate(&turn->gameObject());
}

}  // namespace Varnel::Games::harness
