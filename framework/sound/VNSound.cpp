/*
 * Plays effects, voices and music through three child audio sources whose volumes come from the
 * settings service. An effect runs from Play through PickClip and Clips to LoadClips: its clips
 * are loaded on first use, kept in clips_, and one of them is played over whatever already sounds.
 * Music runs from PlayMusic through CrossFade to StartMusic, with fade_ holding the fade under way
 * and musicVolume_ the level it climbs back to. Awake has to create the sources before LoadConfig,
 * which skips a source that is not there.
 */
#include "framework/sound/VNSound.h"

#include <algorithm>

#include "framework/hub/VNTools.h"
#include "framework/settings/VNGameController.h"
#include "platform/assets/Loader.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/World.h"

using platform::audio::AudioSource;
using platform::engine::EnumName;
using platform::engine::EnumValues;
using platform::engine::WaitForSeconds;

namespace {

// Members are numbered from 1, so a file ending in _33 is not loaded.
constexpr int kMaxSetMembers = 32;
// Cosmetic draws take their own stream, so they never shift the draws that matter.
constexpr std::uint64_t kRandomStream = 0x564e536f756e64ull;

// These effects come as numbered clips, such as Card_deal_1 and Card_deal_2. An effect not listed
// here is looked up under its plain name, so numbered files alone would leave it silent.
bool IsSet(Sound value) {
    switch (value) {
        case Sound::Mission_receive:
        case Sound::User_receive:
        case Sound::Truqueiro_receive:
        case Sound::Game_cheer_bad_move:
        case Sound::Game_cheer_good_move:
        case Sound::Card_deal:
        case Sound::Game_timer_ticks:
            return true;
        default:
            return false;
    }
}

// The bounds follow the Sound enum without None. A sound added after Thunder (62) is ignored by
// Play, Clips and SetClips until the upper bound is raised.
bool IsEffect(Sound value) {
    auto n = static_cast<int>(value);
    return n >= 1 && n <= 62;
}

// Clips returns a reference, so its answer for an invalid sound needs an object that outlives the
// call.
const std::vector<VNSound::Clip> kNoClips;

}  // namespace

void VNSound::Awake() {
    random_ = world().random().Derive(kRandomStream);
    VNTools::Register<VNSound>(this);
    EnsureSources();
    LoadConfig();
}

void VNSound::OnDestroy() {
    VNTools::Unregister<VNSound>(this);
}

void VNSound::EnsureSources() {
    auto make = [&](platform::engine::Ref<AudioSource>& source, const char* name, bool loop) {
        // A source that is already set is kept, so a repeated call creates no second child.
        if (source) return;
        auto* go = world().CreateGameObject(name, &gameObject());
        source = go->AddComponent<AudioSource>();
        source->loop = loop;
    };
    make(soundEffectSource, "SoundEffects", false);
    make(musicSource, "Music", true);
    make(voiceSource, "Voices", false);
}

// Clips load the first time they are asked for, so waking the hub reads no sound file.
std::vector<VNSound::Clip> VNSound::LoadClips(Sound value) const {
    platform::assets::AudioClipLoader sounds("Sounds", &world());
    std::string name(EnumName(value));
    std::vector<Clip> set;
    if (IsSet(value)) {
        for (int k = 1; k <= kMaxSetMembers; ++k) {
            auto clip = sounds.LoadUncached(name + "_" + std::to_string(k));
            // The first gap ends the set: with _1, _2 and _4 present, only two clips load.
            if (!clip) break;
            set.push_back(std::move(clip));
        }
    } else if (auto clip = sounds.LoadUncached(name)) {
        set.push_back(std::move(clip));
    }
    return set;
}

// The settings component may not have woken (nor registered) yet when the hub's services wake.
VNGameController* VNSound::Settings() const {
    if (auto* c = VNTools::GameController()) return c;
    if (auto* hub = VNTools::Instance()) return hub->GetComponent<VNGameController>();
    return gameObject().GetComponent<VNGameController>();
}

void VNSound::LoadConfig() {
    auto* settings = Settings();
    if (!settings) {
        platform::engine::Log::Warning("VNSound: no settings service, volumes unchanged");
        return;
    }
    // Stored even while a fade runs, because CrossFade takes its target from here.
    musicVolume_ = settings->GetMusic();
    // A running fade brings the music up to the new volume itself.
    if (musicSource && !fading()) musicSource->setVolume(musicVolume_);
    if (soundEffectSource) soundEffectSource->setVolume(settings->GetSound());
    if (voiceSource) voiceSource->setVolume(settings->GetVoice());
}

float VNSound::GetSound() const {
    return soundEffectSource ? soundEffectSource->volume() : 0;
}
float VNSound::GetMusic() const {
    return musicSource ? musicSource->volume() : 0;
}
float VNSound::GetVoice() const {
    return voiceSource ? voiceSource->volume() : 0;
}

// The source changes at once and the setting is stored after it; without a settings service the
// new volume still sounds but is not kept.
void VNSound::SetEffectVolume(float value) {
    if (soundEffectSource) soundEffectSource->setVolume(value);
    if (auto* s = Settings()) s->SetSound(value);
}

void VNSound::SetMusicVolume(float value) {
    musicVolume_ = value;
    if (musicSource) musicSource->setVolume(value);
    if (auto* s = Settings()) s->SetMusic(value);
}

void VNSound::SetVoiceVolume(float value) {
    if (voiceSource) voiceSource->setVolume(value);
    if (auto* s = Settings()) s->SetVoice(value);
}

void VNSound::WarnOnce(int key, const char* what, int value) {
    // insert reports true only the first time a key is added, so a missing clip is logged once,
    // not at every play.
    if (warned_.insert(key).second) platform::engine::Log::Warning("VNSound: no clip for {} {}", what, value);
}

VNSound::Clip VNSound::PickClip(Sound value) {
    auto& set = Clips(value);
    if (set.empty()) {
        WarnOnce(static_cast<int>(value), "sound", static_cast<int>(value));
        return nullptr;
    }
    if (value == Sound::Game_timer_ticks) {
        clocker = !clocker;
        // The flag flips before it is used: starting from false, two clips play in the order 1, 0,
        // 1, 0. The modulo keeps the index valid when only one clip was found.
        return set[(clocker ? 1u : 0u) % set.size()];
    }
    // A single clip is returned without a draw, so random_ advances only when there is a choice.
    if (set.size() == 1) return set.front();
    return set[random_.Range(0, static_cast<int>(set.size()))];
}

void VNSound::Play(Sound value) {
    if (!IsEffect(value)) return;
    if (auto clip = PickClip(value); clip && soundEffectSource) soundEffectSource->PlayOneShot(clip);
    // Happens even when the effect itself has no clip.
    if (value == Sound::Unlock_truqueiro) StopMusic();
}

void VNSound::PlayVoiceVolume(Sound value) {
    // Any value other than the positive blip plays the negative one.
    auto sample =
        value == Sound::Options_blip_positive ? Sound::Options_blip_positive : Sound::Options_blip_negative;
    if (auto clip = PickClip(sample); clip && voiceSource) voiceSource->PlayOneShot(clip);
}

void VNSound::PlayOneShot(Clip clip) {
    if (!soundEffectSource) return;
    // Stop silences the whole source, so effects started by Play are cut off too, not just the
    // previous shot.
    soundEffectSource->Stop();
    soundEffectSource->PlayOneShot(std::move(clip));
}

void VNSound::PlayVoiceShot(Clip clip) {
    if (!voiceSource) return;
    voiceSource->Stop();
    voiceSource->PlayOneShot(std::move(clip));
}

void VNSound::PlayVoice(Clip clip) {
    if (soundEffectSource) soundEffectSource->PlayOneShot(std::move(clip));
}

void VNSound::PlayRuduredSound(Sound value) {
    auto n = static_cast<int>(value);
    // Relies on the Rudured sounds being numbered without a gap, 56 to 60.
    if (n < static_cast<int>(Sound::Rudured_angry) || n > static_cast<int>(Sound::Rudured_thumbs)) return;
    if (auto clip = PickClip(value); clip && voiceSource) voiceSource->PlayOneShot(clip);
}

void VNSound::StopShot() {
    if (voiceSource) voiceSource->Stop();
    if (soundEffectSource) soundEffectSource->Stop();
}

// A cross-fade under way ends too: it would start its track again after the stop.
void VNSound::StopMusic() {
    StopRoutine(fade_);
    if (musicSource) musicSource->Stop();
}

bool VNSound::MusicIsPLay() const {
    return musicSource && musicSource->isPlaying();
}

void VNSound::StartMusic(Music track) {
    // Not StopMusic: this runs inside the cross-fade.
    if (musicSource) musicSource->Stop();
    // The stop above has already happened, so an undefined track or a missing clip leaves silence,
    // not the previous track.
    if (!platform::engine::EnumIsDefined<Music>(static_cast<int>(track))) return;
    auto clip = MusicClip(track);
    if (!clip) {
        // Music keys start at 1000 to stay clear of the effects' 1 to 62 in the shared warned_
        // set: Win_game (1) becomes 1001 and does not hide a warning for sound 1.
        WarnOnce(1000 + static_cast<int>(track), "music", static_cast<int>(track));
        return;
    }
    // The music source loops, and the intro must sound once, so it goes out through the effects
    // source.
    if (track == Music::Loss_game_intro) {
        if (soundEffectSource) soundEffectSource->PlayOneShot(clip);
        return;
    }
    if (musicSource) musicSource->SetClipAndPlay(clip);
}

void VNSound::PlayMusic(Music track) {
    if (!musicSource) return;
    // The old fade ends first, so two routines never pull at the same volume. The new one starts
    // from whatever level the old one had reached.
    StopRoutine(fade_);
    fade_ = StartRoutine(CrossFade(track));
}

platform::engine::Routine VNSound::CrossFade(Music track) {
    float down = musicSource->volume() / kFadeSteps;
    for (int i = 0; i < kFadeSteps; ++i) {
        musicSource->setVolume(musicSource->volume() - down);
        co_await WaitForSeconds{kFadeDownStep};
    }
    // Repeated subtraction can leave a small rounding remainder, so the level is set to exactly 0
    // before the track changes.
    musicSource->setVolume(0);
    StartMusic(track);
    // The step is worked out once, but the cap in the loop and the last line read musicVolume_
    // afresh, so a volume changed during the climb is still the one the fade ends on.
    float up = musicVolume_ / kFadeSteps;
    for (int i = 0; i < kFadeSteps; ++i) {
        musicSource->setVolume(std::min(musicVolume_, musicSource->volume() + up));
        co_await WaitForSeconds{kFadeUpStep};
    }
    musicSource->setVolume(musicVolume_);
}

const std::vector<VNSound::Clip>& VNSound::Clips(Sound value) const {
    if (!IsEffect(value)) return kNoClips;
    auto it = clips_.find(static_cast<int>(value));
    // An empty result is stored too, so missing files are searched for once and not at each play.
    if (it == clips_.end()) it = clips_.emplace(static_cast<int>(value), LoadClips(value)).first;
    return it->second;
}

VNSound::Clip VNSound::MusicClip(Music track) const {
    if (!platform::engine::EnumIsDefined<Music>(static_cast<int>(track))) return nullptr;
    auto it = music_.find(static_cast<int>(track));
    if (it == music_.end()) {
        platform::assets::AudioClipLoader tracks("Music", &world());
        // A null clip is remembered in the same way, and a later SetMusicClip replaces it.
        it = music_.emplace(static_cast<int>(track), tracks.LoadUncached(std::string(EnumName(track)))).first;
    }
    return it->second;
}

void VNSound::SetClips(Sound value, std::vector<Clip> clips) {
    // Replaces the cached set, so the files of this sound are not read afterwards.
    if (IsEffect(value)) clips_[static_cast<int>(value)] = std::move(clips);
}

void VNSound::SetMusicClip(Music track, Clip clip) {
    music_[static_cast<int>(track)] = std::move(clip);
}
