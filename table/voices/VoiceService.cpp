/*
 * Turns a character id, a kind and an index into a voice line: the id becomes a profile position,
 * the profile gives a caption or a clip path, and the path is read from the world's resources as a
 * .wav and cached. Profiles set before Awake are kept; otherwise Awake reads them from a JSON
 * resource. A lookup that finds nothing answers with an empty value, so callers need no check
 * beforehand. The truco stake and answer mappings are static and need no profiles.
 */
#include "table/voices/VoiceService.h"

#include "framework/hub/IPlayerRecords.h"
#include "framework/hub/VNTools.h"
#include "platform/assets/Resources.h"
#include "platform/engine/Log.h"

namespace Varnel::Games {

const std::map<TurnPoints, VoiceClip> VoiceService::TrucoVoiceMap{
    {TurnPoints::NORMAL, VoiceClip::TrucoThree},
    {TurnPoints::TRUCO, VoiceClip::TrucoSix},
    {TurnPoints::DOUBLE, VoiceClip::TrucoNine},
    {TurnPoints::TRIPLE, VoiceClip::TrucoTwelve},
};

int VoiceService::GetVoiceID(int characterId) {
    if (characterId == 1000) return 11;
    // The multiple-of-ten test matters because the division truncates: 115 / 10 - 10 would give 1,
    // but 115 has no profile and falls to 0.
    if (characterId >= 110 && characterId <= 200 && characterId % 10 == 0) return characterId / 10 - 10;
    // The bot and every id without a profile of its own speak with the first profile.
    return 0;
}

void VoiceService::Awake() {
    if (_voiceProfiles.empty()) LoadProfiles();
}

void VoiceService::LoadProfiles() {
    std::vector<std::string> errors;
    auto file = platform::assets::Resources::Of(world()).Find(kProfilesResource, {".json"});
    if (!file)
        errors.push_back(std::string("voice profiles: no ") + kProfilesResource + ".json in the resources");
    else
        _voiceProfiles = VoiceProfile::LoadFile(*file, errors);
    // Skipped without a file, which has already added its own error. A short list is still used;
    // ids past its end fall back in Profile.
    if (file && _voiceProfiles.size() < kProfiles)
        errors.push_back("voice profiles: " + std::to_string(_voiceProfiles.size()) +
                         " profiles, fewer than " + std::to_string(kProfiles));
    for (const auto& e : errors) platform::engine::Log::Error("Vozes: {}", e);
}

const VoiceProfile* VoiceService::Profile(int characterId) const {
    auto id = static_cast<std::size_t>(GetVoiceID(characterId));
    // With four profiles loaded, character 150 maps to 5, fails the bound and speaks as profile 0.
    if (id < _voiceProfiles.size() && !_voiceProfiles[id].Empty()) return &_voiceProfiles[id];
    // A profile that is missing or failed to load speaks as the first one.
    if (!_voiceProfiles.empty() && !_voiceProfiles[0].Empty()) return &_voiceProfiles[0];
    return nullptr;
}

VoiceService::Clip VoiceService::GetClip(int voiceId, VoiceClip clip, int index) const {
    const auto* profile = Profile(voiceId);
    auto path = profile ? profile->GetVoice(clip, index) : std::nullopt;
    if (!path) return nullptr;
    auto cached = clips_.find(*path);
    // A cached null is a hit too, so a missing or unreadable file is searched for and logged once,
    // until ClearClipCache.
    if (cached != clips_.end()) return cached->second;
    Clip loaded;
    if (auto file = platform::assets::Resources::Of(world()).Find(*path, {".wav"})) {
        std::string error;
        loaded = platform::audio::AudioClip::LoadWav(*file, &error);
        if (!loaded) platform::engine::Log::Warning("Vozes: {}: {}", *path, error);
    } else {
        platform::engine::Log::Warning("Vozes: no clip {}", *path);
    }
    clips_[*path] = loaded;
    return loaded;
}

std::string VoiceService::GetClipText(int voiceId, VoiceClip clip, int index) const {
    const auto* profile = Profile(voiceId);
    return profile ? profile->GetVoiceText(clip, index).value_or(std::string()) : std::string();
}

// Goes through GetClip, so the first question about a length may read the file.
float VoiceService::GetClipLength(int voiceId, VoiceClip clip, int index) const {
    auto c = GetClip(voiceId, clip, index);
    return c ? c->length() : 0.0f;
}

int VoiceService::GetVoiceAmount(int characterId, VoiceClip clip) const {
    const auto* profile = Profile(characterId);
    return profile ? profile->GetTotalClips(clip) : 0;
}

bool VoiceService::IsVoiceAvailable(int characterId, VoiceClip clip, int index) const {
    // Checked first, so the records are asked only about an index inside the character's captions.
    if (index < 0 || index >= GetVoiceAmount(characterId, clip)) return false;
    auto* records = VNTools::Get<IPlayerRecords>();
    return !records || records->GetVoiceAvailable(characterId, static_cast<std::int32_t>(clip), index);
}

VoiceClip VoiceService::GetTrucoVoice(TurnPoints points) {
    auto it = TrucoVoiceMap.find(points);
    return it == TrucoVoiceMap.end() ? VoiceClip::None : it->second;
}

VoiceClip VoiceService::GetTrucoAnswer(TrucoAnswerId answer, TurnPoints points) {
    if (answer == TrucoAnswerId::ACCEPT) return VoiceClip::Accept;
    // A raise at TRUCO says TrucoSix; at MAX, which the map lacks, it gives None.
    if (answer == TrucoAnswerId::RAISE_VALUE) return GetTrucoVoice(points);
    return VoiceClip::Decline;
}

}  // namespace Varnel::Games
