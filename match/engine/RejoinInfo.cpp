/*
 * Remembers a seat, its room and the moment of construction, so that a later caller can tell
 * whether the record is still fresh. Both constructors stamp the time through Now(), which needs a
 * current world.
 */
#include "match/engine/RejoinInfo.h"

#include <utility>

#include "match/net/TrucoRoom.h"
#include "platform/engine/World.h"

namespace Varnel::Games {

namespace {
double Now() {
    return platform::engine::World::Current()->clock().realtimeSinceStartupAsDouble();
}
}  // namespace

RejoinInfo::RejoinInfo(GameTeam team, int seatIndex, const platform::rooms::Room& room)
    : team_(team),
      seatIndex_(seatIndex),
      roomName_(room.name()),
      roomId_(TrucoRoom::GetID(room.customProperties()).value_or("")),
      madeAt_(Now()) {}

RejoinInfo::RejoinInfo(GameTeam team, int seatIndex, std::string roomName, std::string roomId)
    : team_(team),
      seatIndex_(seatIndex),
      roomName_(std::move(roomName)),
      roomId_(std::move(roomId)),
      madeAt_(Now()) {}

bool RejoinInfo::IsExpired() const {
    // The limit itself counts as expired: a record aged exactly 90 s is no longer valid.
    return Now() - madeAt_ >= kLifetimeSeconds;
}

}  // namespace Varnel::Games
