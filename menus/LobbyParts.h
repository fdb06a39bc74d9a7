#pragma once
#include "framework/services/AnalyticsEnums.h"

class MainConfig;

// What the lobby's panels share.
namespace LobbyParts {

void LogRoomValue(RoomLogValues value);
// The player's saved choices; none without a loaded record.
::MainConfig* Config();
void LeaveWorldMapLevel();

}  // namespace LobbyParts
