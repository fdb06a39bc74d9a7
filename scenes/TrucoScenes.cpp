#include "scenes/TrucoScenes.h"

#include "framework/sceneflow/TrucoScene.h"
#include "framework/services/VNScreenTime.h"
#include "platform/ui/InputService.h"
#include "scenes/HubBuilder.h"
#include "scenes/ShellScene.h"

void TrucoScenes::Register(platform::engine::World& world) {
    world.scenes().Register(static_cast<int>(TrucoScene::SPLASH), "SPLASH",
                            [](platform::engine::World& w) { BuildSplash(w); });
    for (auto scene : {TrucoScene::LOGIN, TrucoScene::MENU, TrucoScene::GAME})
        ShellScene::Register(world, scene);
#if TRUCO_DEV_TOOLS
    // The developer scene exists only in developer builds.
    ShellScene::Register(world, TrucoScene::MASTER);
#endif
}

void TrucoScenes::BuildSplash(platform::engine::World& world) {
    world.Service<platform::ui::InputService>();
    // The hub's start-up chain hands over to sign-in or the record load.
    HubBuilder::Build(world);
    world.CreateGameObject("ScreenTime")->AddComponent<VNScreenTime>();
}
