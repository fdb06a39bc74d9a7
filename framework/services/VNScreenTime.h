#pragma once
#include "platform/engine/Component.h"

// Reports its scene's start and end to analytics.
class VNScreenTime : public platform::engine::Component {
  public:
    void Start() override;
    void OnDestroy() override;
};
