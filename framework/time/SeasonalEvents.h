#pragma once
#include "framework/hub/IGameEvents.h"

// The seasonal events by the server's date: Christmas runs through December.
class SeasonalEvents : public HubService<IGameEvents> {
  public:
    bool GetGameEvent(GameEvents event) const override;
};
