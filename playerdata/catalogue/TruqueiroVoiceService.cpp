/*
 * Finds a character's line in two steps: the id picks a profile, then the profile answers for the
 * kind and index.
 */
#include "playerdata/catalogue/TruqueiroVoiceService.h"

int TruqueiroVoiceService::GetVoiceIndex(int characterId) {
    // For example, 150 gives 15 - 10 = 5, while 115 fails the remainder test. 210 is outside the
    // range and falls to 0; its result would otherwise be 11, the entry of 1000.
    if (characterId >= 110 && characterId <= 200 && characterId % 10 == 0) return characterId / 10 - 10;
    if (characterId == 1000) return 11;
    return 0;
}

const VoiceProfileData* TruqueiroVoiceService::Profile(int characterId) const {
    auto index = static_cast<std::size_t>(GetVoiceIndex(characterId));
    // The pointer refers into the vector and is valid while that stays unchanged.
    if (index < _TruqueiroVoiceProfile.size()) return &_TruqueiroVoiceProfile[index];
    return _TruqueiroVoiceProfile.empty() ? nullptr : &_TruqueiroVoiceProfile.front();
}

std::string TruqueiroVoiceService::GetVoice(int characterId, VoiceClip kind, int index) const {
    auto* profile = Profile(characterId);
    return profile ? profile->GetVoice(kind, index) : std::string();
}

std::string TruqueiroVoiceService::GetText(int characterId, VoiceClip kind, int index) const {
    auto* profile = Profile(characterId);
    return profile ? profile->GetVoiceText(kind, index) : std::string();
}

int TruqueiroVoiceService::GetVoiceAmount(int characterId, VoiceClip kind) const {
    auto* profile = Profile(characterId);
    return profile ? profile->GetTotalClips(kind) : 0;
}
