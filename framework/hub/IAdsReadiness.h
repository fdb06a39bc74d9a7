#pragma once
#include "framework/hub/HubService.h"

// Whether the ads service has finished its initialisation (the start-up chain waits for it).
class IAdsReadiness {
  public:
    virtual ~IAdsReadiness() = default;
    virtual bool Initialized() const = 0;
};
