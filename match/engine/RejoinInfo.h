#pragma once
#include <optional>
#include <string>

#include "match/rules/MatchEnums.h"
#include "platform/rooms/Room.h"

namespace platform::engine {
class World;
}

namespace Varnel::Games {

// The seat a paused master goes back to, valid for 90 s of the world's monotonic clock.
class RejoinInfo {
  public:
    static constexpr double kLifetimeSeconds = 90;

    // Takes the room's name and "RoomId" and the current world's time.
    RejoinInfo(GameTeam team, int seatIndex, const platform::rooms::Room& room);
    // For a room this client is no longer in (its connection was lost).
    RejoinInfo(GameTeam team, int seatIndex, std::string roomName, std::string roomId);

    GameTeam Team() const { return team_; }
    int SeatIndex() const { return seatIndex_; }
    const std::string& RoomName() const { return roomName_; }
    const std::string& RoomId() const { return roomId_; }
    bool IsExpired() const;

  private:
    GameTeam team_;
    int seatIndex_;
    std::string roomName_;
    std::string roomId_;
    double madeAt_;
};

// The rejoin record of one app run: it outlives the match scene (one per world).
class RejoinStore {
  public:
    explicit RejoinStore(platform::engine::World&) {}
    std::optional<RejoinInfo> info;
};

}  // namespace Varnel::Games
