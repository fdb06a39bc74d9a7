#pragma once
#include "platform/engine/Component.h"

// Copies the rendered screen into the game controller's capture once `grab` is set, after the next
// drawn frame.
class ScreenShot : public platform::engine::Component {
  public:
    bool grab = false;

    void LateUpdate() override;
};
