#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace platform::audio {
class AudioSource;
}

namespace Varnel::Games {

// A sleeping figure that snores when tapped, at the effects volume.
class SleepingCrowdController : public platform::engine::Component {
  public:
    platform::engine::Ref<platform::audio::AudioSource> audio;

    void OnTapped();
};

}  // namespace Varnel::Games
