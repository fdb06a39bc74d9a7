#pragma once
#include "framework/hub/HubService.h"

// Switches analytics collection on at the end of the start-up chain.
class IAnalyticsStart {
  public:
    virtual ~IAnalyticsStart() = default;
    virtual void InitializeAnalytics() = 0;
};
