#include "framework/services/VNScreenTime.h"

#include "framework/hub/IAppAnalytics.h"
#include "framework/hub/VNTools.h"

void VNScreenTime::Start() {
    if (auto* analytics = VNTools::Get<IAppAnalytics>()) analytics->StartCurrentScene();
}

void VNScreenTime::OnDestroy() {
    // Also when the app quits: the hub then answers nothing.
    if (auto* analytics = VNTools::Get<IAppAnalytics>()) analytics->EndCurrentScene();
}
