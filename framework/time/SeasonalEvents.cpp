#include "framework/time/SeasonalEvents.h"

#include "framework/time/VNOnlineTime.h"

bool SeasonalEvents::GetGameEvent(GameEvents event) const {
    auto* online = VNTools::Get<VNOnlineTime>();
    return event == GameEvents::Christmas && online && online->GetTime().Month() == 12;
}
