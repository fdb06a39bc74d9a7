#pragma once
#include "framework/sceneflow/TrucoScene.h"
#include "platform/engine/Component.h"
#include "platform/engine/World.h"

class IRemoteValues;

// A scene that shows its name under its screens (the developer scene's tools in developer builds).
// The menu shell shows the bottom banner when its gate opens; the match shell has the match's banner switch
// and holds the match's objects (its room manager resumes the room's dispatch).
class ShellScene : public platform::engine::Component {
  public:
    static void Register(platform::engine::World& world, TrucoScene scene);
    static ShellScene& Build(platform::engine::World& world, TrucoScene scene);

    // The main menu's banner gate: "Banner_Menu" reads true and the trophy points reach
    // "Banner_MenuControl".
    static bool MenuBannerDue(const IRemoteValues* remote, int trophyPoints);
    // The push-schedule prompt, hidden until something opens it.
    static void BuildPushPrompt(platform::engine::World& world, platform::engine::GameObject& content);

    TrucoScene scene = TrucoScene::LOGIN;

    void Start() override;
};
