#pragma once
#include <string>

#include "platform/engine/Component.h"

// Runs the daily reset when its scene starts; owns the countdown text of every timer on screen.
class TimersController : public platform::engine::Component {
  public:
    void Start() override;
    static std::string ConvertTime(float seconds);
};
