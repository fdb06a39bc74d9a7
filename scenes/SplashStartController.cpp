#include "scenes/SplashStartController.h"

#include "framework/hub/VNTools.h"
#include "framework/sceneflow/VNScenes.h"

void SplashStartController::Start() {
    // The load waits for the splash intro's end by itself.
    if (auto* scenes = VNTools::Scene())
        scenes->Load(TrucoScene::LOGIN, LoadingType::fadeLoading, RemoteConfigEnum::none);
}
