/*
 * Only Christmas can be active, judged by IOnlineTime's month.
 */
#include "framework/time/SeasonalEvents.h"

#include "framework/hub/IOnlineTime.h"

bool SeasonalEvents::GetGameEvent(GameEvents event) const {
    return event == GameEvents::Christmas && IOnlineTime::Now().Month() == 12;
}
