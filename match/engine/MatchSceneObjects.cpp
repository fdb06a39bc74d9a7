/*
 * Builds a match's networked objects in two steps: Create makes the engines object and the room
 * object, and CreateSeats later adds the four seats. View ids come from the header's constants
 * rather than from creation order, so objects a scene makes in between cannot shift them.
 */
#include "match/engine/MatchSceneObjects.h"

#include <string>

#include "match/engine/GameManager.h"
#include "match/engine/GameRoomManager.h"
#include "match/engine/MatchManager.h"
#include "match/engine/NetTrucoPlayer.h"
#include "match/engine/PlayerManager.h"
#include "match/engine/TurnManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"

namespace Varnel::Games {

MatchSceneObjects MatchSceneObjects::Create(platform::engine::World& world) {
    MatchSceneObjects o;
    o.engines = world.CreateGameObject("MatchEngines");
    // Goes inactive before components are added, so the view ids are set while the object is still
    // inactive.
    o.engines->SetActive(false);
    o.match = o.engines->AddComponent<MatchManager>();
    o.game = o.engines->AddComponent<GameManager>();
    o.turn = o.engines->AddComponent<TurnManager>();
    // The three engines share view 1; the casts give the list a single element type.
    for (auto* b : {static_cast<Varnel::BaseNetworking::NetworkedBehaviour*>(o.match),
                    static_cast<Varnel::BaseNetworking::NetworkedBehaviour*>(o.game),
                    static_cast<Varnel::BaseNetworking::NetworkedBehaviour*>(o.turn)})
        b->SetViewId(kEnginesView);

    o.roomObject = world.CreateGameObject("RoomManager");
    o.roomObject->SetActive(false);
    o.room = o.roomObject->AddComponent<GameRoomManager>();
    o.room->SetViewId(kRoomView);
    o.players = o.roomObject->AddComponent<PlayerManager>();
    return o;
}

void MatchSceneObjects::CreateSeats(platform::engine::World& world) {
    for (int i = 0; i < 4; ++i) {
        auto* seatObject = world.CreateGameObject("Seat" + std::to_string(i));
        seatObject->SetActive(false);
        auto* seat = seatObject->AddComponent<NetTrucoPlayer>();
        // Seats 0 to 3 get views 11 to 14.
        seat->SetViewId(kFirstSeatView + i);
        seats[static_cast<size_t>(i)] = seat;
    }
}

}  // namespace Varnel::Games
