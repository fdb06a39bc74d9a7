#include "match/engine/harness/MatchClient.h"

#include <string>

#include "match/engine/BotController.h"
#include "match/engine/GameManager.h"
#include "match/engine/GameRoomManager.h"
#include "match/engine/MatchManager.h"
#include "match/engine/NetTrucoPlayer.h"
#include "match/engine/PlayerManager.h"
#include "match/engine/TurnManager.h"
#include "match/engine/harness/HeadlessTable.h"
#include "match/engine/harness/LocalSeatController.h"
#include "match/engine/harness/ScriptedController.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"

namespace Varnel::Games::harness {

namespace {
constexpr std::int32_t kEnginesView = 1;
constexpr std::int32_t kRoomView = 2;
constexpr std::int32_t kFirstSeatView = 11;
}  // namespace

MatchClient::MatchClient(platform::engine::World& w, const MatchConfig& config, LocalSeat local)
    : world(w), config_(config) {
    auto* engines = world.CreateGameObject("MatchEngines");
    engines->SetActive(false);
    match = engines->AddComponent<MatchManager>();
    game = engines->AddComponent<GameManager>();
    turn = engines->AddComponent<TurnManager>();
    table = engines->AddComponent<HeadlessTable>();
    for (auto* c : {static_cast<Varnel::BaseNetworking::NetworkedBehaviour*>(match),
                    static_cast<Varnel::BaseNetworking::NetworkedBehaviour*>(game),
                    static_cast<Varnel::BaseNetworking::NetworkedBehaviour*>(turn)})
        c->SetViewId(kEnginesView);

    auto* roomObject = world.CreateGameObject("RoomManager");
    roomObject->SetActive(false);
    room = roomObject->AddComponent<GameRoomManager>();
    room->SetViewId(kRoomView);
    players = roomObject->AddComponent<PlayerManager>();

    std::array<ISeatFigure*, 4> figures{};
    for (int i = 0; i < 4; ++i) {
        auto* seatObject = world.CreateGameObject("Seat" + std::to_string(i));
        seatObject->SetActive(false);
        auto* seat = seatObject->AddComponent<NetTrucoPlayer>();
        seat->SetViewId(kFirstSeatView + i);
        seats[static_cast<size_t>(i)] = seat;
        if (local == LocalSeat::Scripted) {
            auto* s = seatObject->AddComponent<ScriptedController>();
            scripted[static_cast<size_t>(i)] = s;
            localControllers[static_cast<size_t>(i)] = s;
        } else {
            localControllers[static_cast<size_t>(i)] = seatObject->AddComponent<BotController>();
        }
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

    engines->SetActive(true);
    roomObject->SetActive(true);
    for (auto* seat : seats) seat->gameObject().SetActive(true);
}
void MatchClient::Destroy() {
    for (auto* seat : seats) world.DestroyImmediate(&seat->gameObject());
    world.DestroyImmediate(&room->gameObject());
    world.DestroyImmediate(&turn->gameObject());
}

}  // namespace Varnel::Games::harness
