#pragma once
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "framework/sound/Music.h"
#include "framework/sound/Sound.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Component.h"
#include "platform/engine/Random.h"
#include "platform/engine/Ref.h"

class VNGameController;

// Every sound of the app, through three sources on the hub: effects, music and voices. Effects and
// tracks are named by Sound and Music; their clips come from "Sounds/<Name>" (sets from
// "Sounds/<Name>_1".."_N") and "Music/<Name>", each read once, when first played.
class VNSound : public platform::engine::Component {
  public:
    using Clip = std::shared_ptr<const platform::audio::AudioClip>;
    static constexpr int kFadeSteps = 20;
    static constexpr float kFadeDownStep = 0.02f;
    static constexpr float kFadeUpStep = 0.04f;

    // Unset sources are made on child objects when the service wakes.
    platform::engine::Ref<platform::audio::AudioSource> soundEffectSource;
    platform::engine::Ref<platform::audio::AudioSource> musicSource;
    platform::engine::Ref<platform::audio::AudioSource> voiceSource;
    // Which of the two timer ticks plays next.
    bool clocker = false;

    // The three volumes from the stored settings.
    void LoadConfig();
    float GetSound() const;
    float GetMusic() const;
    float GetVoice() const;
    // Set the source's volume and store it.
    void SetEffectVolume(float value);
    void SetMusicVolume(float value);
    void SetVoiceVolume(float value);

    // The value's clip once on the effects source (one of a set at random); None and unknown
    // values are silent.
    void Play(Sound value);
    // The settings screens' sample at the voice volume.
    void PlayVoiceVolume(Sound value);
    // Stops the effects source, then plays the clip once.
    void PlayOneShot(Clip clip);
    // Stops the voice source, then plays the clip once (character voice lines).
    void PlayVoiceShot(Clip clip);
    // The clip once on the effects source, stopping nothing.
    void PlayVoice(Clip clip);
    // One of the character reactions (Rudured_angry .. Rudured_thumbs) on the voice source.
    void PlayRuduredSound(Sound value);
    void StopShot();
    // Stops the track and any cross-fade under way.
    void StopMusic();
    bool MusicIsPLay() const;
    // Cross-fades to the track: down over 0.4 s, switch, up over 0.8 s to the music volume. A new
    // call during a fade takes over from the volume it has reached.
    void PlayMusic(Music track);
    bool fading() const { return fade_.IsRunning(); }

    // The clips of an effect (one, a set, or none when it has no clip) and of a track.
    const std::vector<Clip>& Clips(Sound value) const;
    Clip MusicClip(Music track) const;
    // Replaces what was loaded (scene data, tests).
    void SetClips(Sound value, std::vector<Clip> clips);
    void SetMusicClip(Music track, Clip clip);

    void Awake() override;
    void OnDestroy() override;

  private:
    std::vector<Clip> LoadClips(Sound value) const;
    void EnsureSources();
    void StartMusic(Music track);
    platform::engine::Routine CrossFade(Music track);
    VNGameController* Settings() const;
    Clip PickClip(Sound value);
    void WarnOnce(int key, const char* what, int value);

    mutable std::map<int, std::vector<Clip>> clips_;
    mutable std::map<int, Clip> music_;
    platform::engine::RoutineHandle fade_;
    // The music volume a fade comes back up to.
    float musicVolume_ = 1;
    platform::engine::Random random_;
    std::set<int> warned_;
};
