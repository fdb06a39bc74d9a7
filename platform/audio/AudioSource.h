#pragma once
#include <memory>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSystem.h"
#include "platform/engine/Component.h"

namespace platform::audio {

// A source on an object: its own clip (replaced by each Play) plus any number of one-shots that
// mix over it, all at the source's volume. Stop ends the clip and the one-shots; disabling or
// destroying the source stops it too.
class AudioSource : public engine::Component {
  public:
    std::shared_ptr<const AudioClip> clip;
    bool loop = false;

    float volume() const { return volume_; }
    void setVolume(float volume);  // 0..1; playing sounds follow

    // Starts `clip` from the beginning (again, if it was playing).
    void Play();
    void SetClipAndPlay(std::shared_ptr<const AudioClip> newClip);
    // Mixes `shot` over whatever plays, at volume × `volumeScale`; none plays nothing.
    void PlayOneShot(std::shared_ptr<const AudioClip> shot, float volumeScale = 1);
    void Stop();
    // Whether the clip or any one-shot is still playing.
    bool isPlaying() const;

  protected:
    void OnDisable() override { Stop(); }
    void OnDestroy() override { Stop(); }

  private:
    struct Shot {
        AudioSystem::VoiceId voice;
        float scale;
    };
    AudioSystem& System() const;
    AudioSystem* Existing() const;
    void Prune();

    float volume_ = 1;
    AudioSystem::VoiceId main_ = 0;
    std::vector<Shot> shots_;
};

}  // namespace platform::audio
