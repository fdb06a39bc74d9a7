#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/engine/World.h"

namespace platform::audio {

// Per-world mixer of voices (playing clips). With a device it plays through SDL2_mixer; headless
// (or when no device opens) it is silent but keeps clip lengths and what is playing on the game
// clock, so code that waits for a sound behaves the same.
//
// Loudness: at most kMaxVoicesPerClip voices of one clip play at once (a new one replaces the
// oldest), at most kMaxVoices in all, and the gains are scaled down together so their sum never
// exceeds 1: a burst of the same sound gets no louder than one full-scale wave and cannot clip.
class AudioSystem {
  public:
    enum class Mode { Auto, Silent, Device };
    using VoiceId = std::uint64_t;
    static constexpr int kMaxVoicesPerClip = 4;
    static constexpr int kMaxVoices = 24;

    explicit AudioSystem(engine::World& world, Mode mode = Mode::Auto);
    ~AudioSystem();
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    static AudioSystem& Of(engine::World& world) { return world.Service<AudioSystem>(); }

    // Starts `clip` at `volume` (0..1); 0 when nothing starts (no clip).
    VoiceId Play(std::shared_ptr<const AudioClip> clip, float volume, bool loop);
    void Stop(VoiceId voice);
    void SetVolume(VoiceId voice, float volume);
    bool IsPlaying(VoiceId voice) const;

    bool silent() const { return !device_; }
    int playingCount() const;
    int playingCount(const AudioClip& clip) const;
    // The sum of the gains the mixer applies to the playing voices (at most 1).
    float totalGain() const;
    float gainOf(VoiceId voice) const;

  private:
    struct Voice {
        VoiceId id;
        std::shared_ptr<const AudioClip> clip;
        float volume;
        float gain = 0;
        bool loop;
        double start;  // game time
        int channel = -1;
    };
    bool Finished(const Voice& v) const;
    void Reap();
    void Rebalance();
    void Halt(Voice& v);
    const Voice* Find(VoiceId id) const;

    engine::World& world_;
    engine::World::HookId hook_;
    bool device_ = false;
    std::vector<Voice> voices_;  // oldest first
    VoiceId next_ = 0;
};

}  // namespace platform::audio
