#include "scenes/MatchStarter.h"

#include "match/engine/GameRoomManager.h"
#include "match/engine/MatchManager.h"
#include "match/net/NetRoom.h"
#include "platform/engine/Log.h"
#include "scenes/QuickMatch.h"

using Varnel::BaseNetworking::NetRoom;
using namespace Varnel::Games;

void MatchStarter::Update() {
    // The room manager starts first: the seat table and the rejoin poll are in place.
    if (done_ || !room || !NetRoom::InRoom() || ++frames_ < 2) return;
    if (MatchManager::RoomStatus() > PlayerLobbyStatus::COUTNDOWN) {
        if (room->JoinedGame() || room->IsJoining()) {
            done_ = true;
        } else if (!room->IsTryingToRejoin() && !NetRoom::IsMasterClient()) {
            room->JoinRunningGame();
            done_ = true;
        }
        return;
    }
    if (!NetRoom::IsMasterClient() || room->PlayerData().empty()) return;
    const bool requested = quickMatch && quickMatch->startRequested;
    int players = 0;
    for (auto& [key, record] : room->PlayerData())
        if (!record.FakeUser && NetRoom::HasPlayer(record.PlayerId)) ++players;
    const bool full = players >= 2 * room->TeamSize();
    if (NetRoom::IsOffline() || full || requested) {
        platform::engine::Log::Info("starting the match with {} players", players);
        if (quickMatch) quickMatch->startRequested = false;
        room->ForceStart();
        done_ = true;
    }
}
