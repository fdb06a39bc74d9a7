/*
 * Gives lobby panels shortcuts that tolerate missing services: logging is skipped without
 * analytics, and Config returns null without a profile or user, in which case LeaveWorldMapLevel
 * changes nothing.
 */
#include "menus/LobbyParts.h"

#include "framework/hub/VNTools.h"
#include "framework/services/VNAnalytics.h"
#include "playerdata/records/VNProfileController.h"

namespace LobbyParts {

void LogRoomValue(RoomLogValues value) {
    if (auto* analytics = VNTools::Analytics()) analytics->LogGameValues(value);
}

::MainConfig* Config() {
    auto* profile = VNTools::Profile();
    auto* user = profile ? profile->User() : nullptr;
    return user ? &user->MainConfig : nullptr;
}

void LeaveWorldMapLevel() {
    if (auto* config = Config()) config->SetLevelSelected(::LevelSelected::none);
}

}  // namespace LobbyParts
