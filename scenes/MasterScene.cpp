#include "scenes/MasterScene.h"

#include "menus/dev/MasterScreens.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "scenes/DeveloperPanel.h"
#include "scenes/ShellScene.h"

void BuildMasterScene(platform::engine::World& world, platform::engine::GameObject& content) {
    DeveloperPanel::Build(world, content);
    // The hub's panels open over the tools, and the prompt over both.
    MasterScreens::BuildMaster(world, content);
    ShellScene::BuildPushPrompt(world, content);
}
