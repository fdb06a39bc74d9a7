/*
 * Keeps the list of playing voices and decides which of them sound and how loudly. Play first
 * reaps ended voices, then makes room under the caps, starts a channel if there is a device, and
 * rebalances the gains. A frame hook reaps again at the end of each frame. With a device, a voice
 * ends when its channel stops; without one, the game clock and the clip's length decide.
 */
#include "platform/audio/AudioSystem.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "platform/engine/Log.h"

namespace platform::audio {

using engine::Log;

namespace {

// The device is process-wide and stays open once opened (clips decoded for it may outlive a world).
bool OpenDevice() {
    static int state = 0;  // 0 untried, 1 open, -1 failed
    if (state == 0) {
        // Marked as failed before trying, so a failure is remembered and later mixers neither
        // retry nor log it again.
        state = -1;
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            Log::Warning("Audio: no audio device ({}); sounds are silent", SDL_GetError());
        } else if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
            Log::Warning("Audio: cannot open the mixer ({}); sounds are silent", Mix_GetError());
        } else {
            Mix_AllocateChannels(AudioSystem::kMaxVoices);
            state = 1;
        }
    }
    return state == 1;
}

Mix_Chunk* ChunkOf(const AudioClip& clip) {
    // The decoded chunk is cached on the clip and shared by its later plays. A failed decode is
    // not cached, so each further attempt decodes and warns again. Decoding converts to the
    // mixer's output format, so the device must already be open.
    auto& data = clip.deviceData();
    if (!data) {
        const auto& wav = clip.wav();
        Mix_Chunk* chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(wav.data(), static_cast<int>(wav.size())), 1);
        if (!chunk) {
            Log::Warning("Audio: cannot decode '{}': {}", clip.name(), Mix_GetError());
            return nullptr;
        }
        data = std::shared_ptr<void>(chunk, [](void* c) { Mix_FreeChunk(static_cast<Mix_Chunk*>(c)); });
    }
    return static_cast<Mix_Chunk*>(data.get());
}

}  // namespace

AudioSystem::AudioSystem(engine::World& world, Mode mode) : world_(world) {
    if (mode == Mode::Device || (mode == Mode::Auto && !world.headless())) device_ = OpenDevice();
    hook_ = world_.AddFrameHook(engine::FramePhase::EndOfFrame, [this] { Reap(); });
}

AudioSystem::~AudioSystem() {
    // Halting comes first because the channels belong to the process-wide device and would go on
    // sounding after this mixer is gone. The hook captures `this`, so it must be removed as well.
    for (auto& v : voices_) Halt(v);
    world_.RemoveFrameHook(hook_);
}

bool AudioSystem::Finished(const Voice& v) const {
    if (device_) return v.channel < 0 || !Mix_Playing(v.channel);
    if (v.loop) return false;
    // A 1.5 s clip started at game time 10 ends at 11.5. Paused game time therefore keeps it
    // playing, and a silent loop ends only when stopped or evicted.
    return world_.clock().timeAsDouble() - v.start >= v.clip->length();
}

void AudioSystem::Halt(Voice& v) {
    if (device_ && v.channel >= 0) Mix_HaltChannel(v.channel);
    v.channel = -1;
}

const AudioSystem::Voice* AudioSystem::Find(VoiceId id) const {
    for (auto& v : voices_)
        if (v.id == id) return &v;
    return nullptr;
}

// Voices are appended and never reordered, so the first match is the oldest. A fifth play of one
// clip evicts its first voice, even a looping one.
AudioSystem::VoiceId AudioSystem::Play(std::shared_ptr<const AudioClip> clip, float volume, bool loop) {
    if (!clip) return 0;
    Reap();
    // Same clip over its cap, or too many voices: the oldest gives way.
    int same = 0;
    for (auto& v : voices_)
        if (v.clip.get() == clip.get()) ++same;
    if (same >= kMaxVoicesPerClip) {
        auto it =
            std::find_if(voices_.begin(), voices_.end(), [&](const Voice& v) { return v.clip == clip; });
        Halt(*it);
        voices_.erase(it);
    }
    if (static_cast<int>(voices_.size()) >= kMaxVoices) {
        Halt(voices_.front());
        voices_.erase(voices_.begin());
    }
    Voice voice{
        ++next_, std::move(clip), std::clamp(volume, 0.0f, 1.0f), 0, loop, world_.clock().timeAsDouble()};
    if (device_) {
        Mix_Chunk* chunk = ChunkOf(*voice.clip);
        if (!chunk) return 0;
        int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
        if (channel < 0) {
            // Every channel busy with sounds not yet reaped: take the oldest.
            if (voices_.empty()) return 0;
            Halt(voices_.front());
            voices_.erase(voices_.begin());
            channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
            if (channel < 0) return 0;
        }
        // A channel handed out again belonged to a voice that has ended.
        std::erase_if(voices_, [channel](const Voice& v) { return v.channel == channel; });
        // A channel keeps the volume of its previous sound, so it is muted until Rebalance sets
        // the new gain.
        Mix_Volume(channel, 0);
        voice.channel = channel;
    }
    VoiceId id = voice.id;
    voices_.push_back(std::move(voice));
    Rebalance();
    return id;
}

void AudioSystem::Stop(VoiceId id) {
    for (auto it = voices_.begin(); it != voices_.end(); ++it)
        if (it->id == id) {
            Halt(*it);
            voices_.erase(it);
            Rebalance();
            return;
        }
}

void AudioSystem::SetVolume(VoiceId id, float volume) {
    for (auto& v : voices_)
        if (v.id == id) {
            v.volume = std::clamp(volume, 0.0f, 1.0f);
            Rebalance();
            return;
        }
}

bool AudioSystem::IsPlaying(VoiceId id) const {
    const Voice* v = Find(id);
    return v && !Finished(*v);
}

void AudioSystem::Reap() {
    size_t before = voices_.size();
    std::erase_if(voices_, [this](const Voice& v) { return Finished(v); });
    if (voices_.size() != before) Rebalance();
}

// Must run after each change to the voices or their volumes, since one voice affects the gains of
// the others. Volumes 1, 1 and 0.5 sum to 2.5, so the scale is 0.4 and the gains are 0.4, 0.4 and
// 0.2. `volume` keeps the requested value, so gains rise again when voices leave.
void AudioSystem::Rebalance() {
    float sum = 0;
    for (auto& v : voices_) sum += v.volume;
    float scale = sum > 1 ? 1 / sum : 1;
    for (auto& v : voices_) {
        v.gain = v.volume * scale;
        if (device_ && v.channel >= 0)
            Mix_Volume(v.channel, static_cast<int>(std::floor(v.gain * MIX_MAX_VOLUME)));
    }
}

int AudioSystem::playingCount() const {
    int n = 0;
    for (auto& v : voices_)
        if (!Finished(v)) ++n;
    return n;
}

int AudioSystem::playingCount(const AudioClip& clip) const {
    int n = 0;
    for (auto& v : voices_)
        if (v.clip.get() == &clip && !Finished(v)) ++n;
    return n;
}

// Counts unfinished voices only, so between a sound's end and the next reap the sum can be lower
// than the gains were scaled for.
float AudioSystem::totalGain() const {
    float sum = 0;
    for (auto& v : voices_)
        if (!Finished(v)) sum += v.gain;
    return sum;
}

float AudioSystem::gainOf(VoiceId id) const {
    const Voice* v = Find(id);
    return v ? v->gain : 0;
}

}  // namespace platform::audio
