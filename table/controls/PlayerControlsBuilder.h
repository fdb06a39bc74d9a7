#pragma once
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"

namespace Varnel::Games {

class HandsCardController;
class TrucoPanel;
class TutorialView;
class UIPlayerController;

// The local player's controls as the table shows them.
struct PlayerControls {
    UIPlayerController* controller = nullptr;
    TrucoPanel* panel = nullptr;
    TutorialView* tutorial = nullptr;
    HandsCardController* hands = nullptr;
};

// Builds the controls from their layout rows under a screen canvas of the 1080 x 1920 reference:
// the hand at the bottom, the truco and give-up buttons beside it, the answer panel centred and,
// in developer builds, the two buttons that end the game.
class PlayerControlsBuilder {
  public:
#ifdef NDEBUG
    static constexpr bool kDeveloperBuild = false;
#else
    static constexpr bool kDeveloperBuild = true;
#endif

    static PlayerControls Build(platform::engine::World& world, platform::engine::GameObject& canvas,
                                bool developerButtons = kDeveloperBuild);
};

}  // namespace Varnel::Games
