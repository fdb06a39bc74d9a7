#pragma once
#include "framework/sceneflow/TrucoScene.h"
#include "platform/engine/Component.h"
#include "platform/engine/World.h"

// A scene that shows its name and the developer panel until its real screens are built. The match
// shell also holds the match's objects (its room manager resumes the room's dispatch).
class ShellScene : public platform::engine::Component {
  public:
    static void Register(platform::engine::World& world, TrucoScene scene);
    static ShellScene& Build(platform::engine::World& world, TrucoScene scene);

    TrucoScene scene = TrucoScene::LOGIN;
};
