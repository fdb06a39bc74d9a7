#pragma once
#include <string>

#include "platform/engine/Component.h"

// Lets animation clips play a few effects: their "AnimationObservers" event names the sound.
class AnimationSoundEvent : public platform::engine::Component {
  public:
    static constexpr const char* kFunction = "AnimationObservers";

    // Plays the effect of a known event name; any other name does nothing.
    void AnimationObservers(const std::string& soundName);

    void Awake() override;
};
