#include "scenes/RoomScreens.h"

#include "framework/hub/VNTools.h"
#include "framework/panels/ToastView.h"
#include "framework/panels/VNMessages.h"
#include "framework/sceneflow/VNScenes.h"

void RoomScreens::ShowToast(const std::string& text) {
    if (auto* messages = VNTools::Messages())
        if (auto* toast = messages->toast.Get()) toast->ShowMessage(text);
}

void RoomScreens::LoadMenu() {
    if (auto* scenes = VNTools::Scene())
        scenes->Load(TrucoScene::MENU, LoadingType::fadeLoading, RemoteConfigEnum::Interstitial_BackToMenu);
}

void RoomScreens::ShowConnectionLost() {
    ShowToast("Verifique sua conexão e tente novamente.");
    LoadMenu();
}

bool RoomScreens::InMatchScene() const {
    auto* scenes = VNTools::Scene();
    return scenes && scenes->State == TrucoScene::GAME;
}
