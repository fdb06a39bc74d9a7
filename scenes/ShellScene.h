#pragma once
#include "framework/sceneflow/TrucoScene.h"
#include "platform/engine/Component.h"
#include "platform/engine/World.h"

// A scene that shows its name and the developer panel until its real screens are built. The match
// shell resumes the room's dispatch when it starts, as the match's room manager will.
class ShellScene : public platform::engine::Component {
  public:
    static void Register(platform::engine::World& world, TrucoScene scene);
    static ShellScene& Build(platform::engine::World& world, TrucoScene scene);

    TrucoScene scene = TrucoScene::LOGIN;

    void Start() override;
};
