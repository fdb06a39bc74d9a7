#pragma once
#include "platform/engine/Component.h"

// The player-level experience curve.
class VNPlayerExperience : public platform::engine::Component {
  public:
    void Awake() override;
    void OnDestroy() override;

    // Experience from this level to the next.
    static int NextLevelExp(int playerLevel);
};
