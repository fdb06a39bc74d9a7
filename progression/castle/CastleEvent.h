#pragma once
#include <functional>

#include "framework/time/DateTime.h"

namespace platform::engine {
class Prefs;
}
namespace Varnel::BaseNetworking {
class NetConnection;
class NetMatchMaker;
}  // namespace Varnel::BaseNetworking
class RewardService;

// What the castle's buttons do to the records, the device's counters and the room.
namespace CastleEvent {

inline constexpr const char* kSourceKey = "CastleEvent";

// Pays the joker box once the wins are reached and it was not collected since the last replay: the
// collected mark is written and saved first, then the box is committed with the records, so a kill
// in between loses that box but never pays it twice. False, with nothing written, otherwise.
bool Collect(RewardService& rewards, platform::engine::Prefs& prefs,
             std::function<void(bool ok)> committed = {});
// Forgets the wins and the collected mark, so the event can be played and paid again.
void Replay(platform::engine::Prefs& prefs);
// The boss match: the level choice, "PlayGamePuzzle" 0, the playing-map and castle flags, then the
// offline room "Offline" (BOSS, teams of two, the dungeon table, the player's variant) once the
// room client is offline. A client that does not let go in time clears the flags again and calls
// `gaveUp`. False without the room client.
bool PlayCastleEvent(Varnel::BaseNetworking::NetConnection* connection,
                     Varnel::BaseNetworking::NetMatchMaker* matchMaker, platform::engine::Prefs& prefs,
                     std::function<void()> gaveUp = {});

}  // namespace CastleEvent
