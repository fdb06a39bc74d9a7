#pragma once
#include <map>
#include <string>
#include <vector>

#include "framework/settings/VNGameController.h"
#include "framework/sound/VNSound.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSystem.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"

namespace framework::testing {

// The sound service of a hub object (with the settings it reads, added when the hub has none), each
// listened effect with a long silent clip of its own, so what played is read off the mixer: a
// one-shot stays playing for the whole test.
class SoundProbe {
  public:
    static constexpr float kClipSeconds = 600;
    // Nothing is heard: a low rate keeps the clips small.
    static constexpr int kClipRate = 1000;

    SoundProbe() = default;
    SoundProbe(platform::engine::GameObject& hub, const std::vector<Sound>& listened) {
        sound = hub.GetComponent<VNSound>();
        if (!sound) {
            if (!hub.GetComponent<VNGameController>()) hub.AddComponent<VNGameController>();
            sound = hub.AddComponent<VNSound>();
        }
        for (auto value : listened) {
            auto clip = platform::audio::AudioClip::Silence(std::string(platform::engine::EnumName(value)),
                                                            kClipSeconds, kClipRate);
            clips_[value] = clip;
            sound->SetClips(value, {clip});
        }
        track_ = platform::audio::AudioClip::Silence("track", kClipSeconds, kClipRate);
        sound->SetMusicClip(Music::Menu, track_);
    }

    // How many times the effect played since the last Clear (a mixer keeps at most four of a clip).
    int Played(Sound value) const {
        auto it = clips_.find(value);
        if (it == clips_.end() || !sound) return 0;
        return platform::audio::AudioSystem::Of(sound->world()).playingCount(*it->second);
    }
    bool Silent() const {
        for (auto& [value, clip] : clips_)
            if (Played(value)) return false;
        return true;
    }
    void Clear() { sound->StopShot(); }
    // A track on the music source, as a menu would start it.
    void StartMusic() { sound->musicSource->SetClipAndPlay(track_); }
    bool MusicPlaying() const { return sound->MusicIsPLay(); }

    VNSound* sound = nullptr;

  private:
    std::map<Sound, VNSound::Clip> clips_;
    VNSound::Clip track_;
};

}  // namespace framework::testing
