#pragma once
#include "platform/engine/Component.h"

// Starts the app from the splash scene: once the splash intro has played, the sign-in shell loads
// behind a black fade. The start-up chain of the backend takes its place later.
class SplashStartController : public platform::engine::Component {
  public:
    void Start() override;
};
