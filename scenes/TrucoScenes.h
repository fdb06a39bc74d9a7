#pragma once
#include "platform/engine/World.h"

// Registers the app's scenes by their build index: the splash (which builds the service hub) and
// the LOGIN, MENU and GAME shells, and in developer builds the MASTER shell.
class TrucoScenes {
  public:
    static void Register(platform::engine::World& world);
    // What the splash scene's builder makes.
    static void BuildSplash(platform::engine::World& world);
};
