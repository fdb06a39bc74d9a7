#include "scenes/ShellScene.h"

#include <string>

#include "framework/hub/VNTools.h"
#include "framework/sceneflow/VNScenes.h"
#include "framework/services/VNAuth.h"
#include "framework/services/VNScreenTime.h"
#include "framework/time/TimersController.h"
#include "platform/rooms/Client.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/InputService.h"
#include "platform/ui/Label.h"
#include "scenes/DeveloperPanel.h"
#include "scenes/ShellTexts.h"
#include "scenes/UiLayout.h"

using namespace platform;
using K = UiRow::Kind;
using A = UiRow::Anchor;

namespace {

const UiRow kShellLayout[] = {
    {"Background", K::Image, "", A::Stretch, 0, 0, 0, 0, "screen.back"},
    {"SceneName", K::Label, "", A::Top, 0, 80, 960, 140, "title"},
};

const UiRow kLoginLayout[] = {
    {"GuestButton", K::Button, "", A::Bottom, 0, 50, 640, 130, "button", ShellTexts::kPlayAsGuest},
};

// The first-run button: once, the themed fake loading shows and an anonymous account signs in.
void BuildGuestButton(engine::World& world, engine::GameObject& canvas) {
    auto layout = UiLayout::Build(world, canvas, kLoginLayout);
    auto button = engine::Ref<ui::Button>(layout.Get<ui::Button>("GuestButton"));
    button->onClick.Add([button] {
        if (!button) return;
        button->setInteractable(false);
        if (auto* scenes = VNTools::Scene()) scenes->FakeLoading(LoadingType::trucoLoading);
        if (auto* auth = VNTools::Get<VNAuth>()) auth->SigninAnonymouslyAsync();
    });
}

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
    if (scene == TrucoScene::LOGIN) BuildGuestButton(world, *canvasObject);
    root->AddComponent<TimersController>();
    root->AddComponent<VNScreenTime>();
    DeveloperPanel::Build(world, *canvasObject, scene);
    return *shell;
}

void ShellScene::Start() {
    if (scene != TrucoScene::GAME) return;
    if (auto* client = world().FindService<rooms::Client>()) client->setMessageQueueRunning(true);
}
