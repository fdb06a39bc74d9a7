#include "scenes/ShellScene.h"

#include <string>

#include "platform/di/Container.h"
#include "platform/di/Scopes.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/InputService.h"
#include "platform/ui/Label.h"
#include "scenes/DeveloperPanel.h"
#include "scenes/MatchScene.h"
#include "scenes/UiLayout.h"

using namespace platform;
using K = UiRow::Kind;
using A = UiRow::Anchor;

namespace {

const UiRow kShellLayout[] = {
    {"Background", K::Image, "", A::Stretch, 0, 0, 0, 0, "screen.back"},
    {"SceneName", K::Label, "", A::Top, 0, 80, 960, 140, "title"},
};

}  // namespace

void ShellScene::Register(engine::World& world, TrucoScene scene) {
    world.scenes().Register(static_cast<int>(scene), std::string(engine::EnumName(scene)),
                            [scene](engine::World& w) { Build(w, scene); });
    if (scene == TrucoScene::GAME)
        di::Scopes::Of(world).AddSceneInstaller(static_cast<int>(scene), [&world](di::Container& container) {
            MatchScene::InstallBindings(world, container);
        });
}

ShellScene& ShellScene::Build(engine::World& world, TrucoScene scene) {
    world.Service<ui::InputService>();
    auto* root = world.CreateGameObject("Shell");
    auto* shell = root->AddComponent<ShellScene>();
    shell->scene = scene;
    auto* canvasObject = world.CreateGameObject("Canvas");
    canvasObject->AddComponent<ui::Canvas>();
    auto layout = UiLayout::Build(world, *canvasObject, kShellLayout);
    layout.Get<ui::Label>("SceneName")->setText(std::string(engine::EnumName(scene)));
    DeveloperPanel::Build(world, *canvasObject, scene);
    if (scene == TrucoScene::GAME) MatchScene::Build(world);
    return *shell;
}
