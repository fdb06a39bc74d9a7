/*
 * Keeps the player's presence in member fields, refusing it while nobody is signed in.
 */
#include "framework/hub/IPlayerRecords.h"

#include "platform/backend/Backend.h"

bool PlayerRecordsStandIn::SetLastActivity(std::int64_t ticks, std::int64_t seconds) {
    if (!platform::backend::Backend::Of(world()).auth().CurrentUser()) return false;
    lastActivity_ = ticks;
    // Accumulates, unlike the overwritten ticks: calls with 30 and 45 add 75.
    timePlayed_ += seconds;
    return true;
}
