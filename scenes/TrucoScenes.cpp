#include "scenes/TrucoScenes.h"

#include "framework/sceneflow/TrucoScene.h"
#include "framework/services/VNScreenTime.h"
#include "platform/ui/InputService.h"
#include "scenes/HubBuilder.h"
#include "scenes/ShellScene.h"

void TrucoScenes::Register(platform::engine::World& world) {
    world.scenes().Register(static_cast<int>(TrucoScene::SPLASH), "SPLASH",
                            [](platform::engine::World& w) { BuildSplash(w); });
    for (auto scene : {TrucoScene::LOGIN, TrucoScene::MENU, TrucoScene::GAME, TrucoScene::MASTER})
        ShellScene::Register(world, scene);
}

void TrucoScenes::BuildSplash(platform::engine::World& world) {
    world.Service<platform::ui::InputService>();
    // The hub's start-up chain hands over to sign-in or the record load.
    HubBuilder::Build(world);
    world.CreateGameObject("ScreenTime")->AddComponent<VNScreenTime>();
}
