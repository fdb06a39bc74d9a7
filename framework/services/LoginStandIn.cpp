/*
 * Counts the login, then opens the menu and starts the online routine, skipping either one when
 * absent.
 */
#include "framework/services/LoginStandIn.h"

#include "framework/sceneflow/VNScenes.h"
#include "framework/time/VNOnlineTime.h"

void LoginStandIn::LoadUser() {
    ++loads;
    if (auto* scenes = VNTools::Scene())
        scenes->Load(TrucoScene::MENU, LoadingType::trucoLoading, RemoteConfigEnum::none);
    if (auto* online = VNTools::Get<VNOnlineTime>()) online->StartRoutine();
}
