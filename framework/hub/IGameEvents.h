#pragma once
#include <cstdint>

#include "framework/hub/HubService.h"
#include "platform/engine/Enum.h"

VN_ENUM(GameEvents, std::int32_t, None = 0, Christmas = 1)

// Whether a seasonal event runs now (by the server's date).
class IGameEvents {
  public:
    virtual ~IGameEvents() = default;
    virtual bool GetGameEvent(GameEvents event) const = 0;
};

// Without the server's date no event runs.
class GameEventsStandIn : public HubService<IGameEvents> {
  public:
    bool GetGameEvent(GameEvents) const override { return false; }
};
