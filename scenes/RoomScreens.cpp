#include "scenes/RoomScreens.h"

#include "framework/hub/VNTools.h"
#include "framework/panels/MessageView.h"
#include "framework/panels/ToastView.h"
#include "framework/panels/VNMessages.h"
#include "framework/sceneflow/VNScenes.h"
#include "framework/services/BackendTexts.h"
#include "platform/engine/World.h"
#include "scenes/TrucoApp.h"

void RoomScreens::ShowToast(const std::string& text) {
    if (auto* messages = VNTools::Messages())
        if (auto* toast = messages->toast.Get()) toast->ShowMessage(text);
}

void RoomScreens::LoadMenu() {
    if (auto* scenes = VNTools::Scene())
        scenes->Load(TrucoScene::MENU, LoadingType::fadeLoading, RemoteConfigEnum::Interstitial_BackToMenu);
}

// The player did not choose to leave: no ad on this way out. The scene change closes any message,
// so the notice opens once the menu is up, after the app root closed whatever dialog was showing.
void RoomScreens::ShowConnectionLost() {
    auto* scenes = VNTools::Scene();
    if (!scenes) return;
    scenes->Load(TrucoScene::MENU, LoadingType::fadeLoading, RemoteConfigEnum::none, [] {
        auto* world = platform::engine::World::Current();
        if (auto* app = world ? world->FindObjectOfType<Varnel::Games::TrucoApp>() : nullptr)
            app->ShowConnectionErrorMessage();
        if (auto* messages = VNTools::Messages())
            if (auto* panel = messages->panel.Get())
                panel->ShowResult(BackendTexts::kAttention, BackendTexts::kNoNet);
    });
}

bool RoomScreens::InMatchScene() const {
    auto* scenes = VNTools::Scene();
    return scenes && scenes->State == TrucoScene::GAME;
}
