#pragma once
#include <string>

#include "platform/engine/Component.h"

// Turns the fade and splash clips' events (function "AlertObservers") into the flags the scene flow
// waits on. Put it on each animated object whose clips send them.
class AlertObserverController : public platform::engine::Component {
  public:
    static constexpr const char* kFunction = "AlertObservers";

    void AlertObservers(const std::string& message);
    void Awake() override;
};
