#pragma once
#include "framework/hub/HubService.h"

// What the start-up chain and the scenes ask of analytics.
class IAppAnalytics {
  public:
    virtual ~IAppAnalytics() = default;
    // Switches collection on at the end of the start-up chain.
    virtual void InitializeAnalytics() = 0;
    // The level-start and level-end events of the active scene.
    virtual void StartCurrentScene() = 0;
    virtual void EndCurrentScene() = 0;
};
