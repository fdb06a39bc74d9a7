#include "framework/services/VNScreenTime.h"

#include "framework/hub/VNTools.h"
#include "framework/services/VNAnalytics.h"

void VNScreenTime::Start() {
    if (auto* analytics = VNTools::Analytics()) analytics->StartCurrentScene();
}

void VNScreenTime::OnDestroy() {
    // Also when the app quits: the hub then answers nothing.
    if (auto* analytics = VNTools::Analytics()) analytics->EndCurrentScene();
}
