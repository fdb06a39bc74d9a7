/*
 * Ties one object's sounds to voices in the world's mixer by keeping voice ids: one for its own
 * clip and a list for one-shots. Starting a sound goes through System, while Stop, setVolume and
 * isPlaying use Existing and cope with a world that has no mixer. Ids of ended voices may linger
 * here, which is harmless because the mixer ignores ids it no longer holds.
 */
#include "platform/audio/AudioSource.h"

#include <algorithm>

#include "platform/engine/Log.h"
#include "platform/engine/World.h"

namespace platform::audio {

AudioSystem& AudioSource::System() const {
    return AudioSystem::Of(world());
}

AudioSystem* AudioSource::Existing() const {
    return world().FindService<AudioSystem>();
}

// Without this, `shots_` would gain an entry with each one-shot until the next Stop.
void AudioSource::Prune() {
    auto& system = System();
    std::erase_if(shots_, [&](const Shot& s) { return !system.IsPlaying(s.voice); });
}

void AudioSource::setVolume(float volume) {
    volume_ = std::clamp(volume, 0.0f, 1.0f);
    auto* system = Existing();
    if (!system) return;
    if (main_) system->SetVolume(main_, volume_);
    // The stored scale keeps the mix ratio: a 0.5 one-shot goes to 0.1 when the source drops to
    // 0.2.
    for (auto& s : shots_) system->SetVolume(s.voice, volume_ * s.scale);
}

void AudioSource::Play() {
    if (!isActiveAndEnabled()) {
        engine::Log::Warning("AudioSource on '{}' cannot play while inactive", name());
        return;
    }
    auto& system = System();
    if (main_) system.Stop(main_);
    // With no clip set this yields 0, so Play then merely ends the previous sound.
    main_ = system.Play(clip, volume_, loop);
}

void AudioSource::SetClipAndPlay(std::shared_ptr<const AudioClip> newClip) {
    clip = std::move(newClip);
    Play();
}

void AudioSource::PlayOneShot(std::shared_ptr<const AudioClip> shot, float volumeScale) {
    if (!shot || !isActiveAndEnabled()) return;
    Prune();
    volumeScale = std::clamp(volumeScale, 0.0f, 1.0f);
    if (auto voice = System().Play(std::move(shot), volume_ * volumeScale, false))
        shots_.push_back({voice, volumeScale});
}

void AudioSource::Stop() {
    if (auto* system = Existing()) {
        if (main_) system->Stop(main_);
        for (auto& s : shots_) system->Stop(s.voice);
    }
    main_ = 0;
    shots_.clear();
}

bool AudioSource::isPlaying() const {
    auto* system = Existing();
    if (!system) return false;
    if (main_ && system->IsPlaying(main_)) return true;
    for (auto& s : shots_)
        if (system->IsPlaying(s.voice)) return true;
    return false;
}

}  // namespace platform::audio
