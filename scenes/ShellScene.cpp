#include "scenes/ShellScene.h"

#include <string>

#include "platform/rooms/Client.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/InputService.h"
#include "platform/ui/Label.h"
#include "scenes/DeveloperPanel.h"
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
    return *shell;
}

void ShellScene::Start() {
    if (scene != TrucoScene::GAME) return;
    if (auto* client = world().FindService<rooms::Client>()) client->setMessageQueueRunning(true);
}
