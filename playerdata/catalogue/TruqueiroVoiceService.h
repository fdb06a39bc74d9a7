#pragma once
#include <string>
#include <utility>
#include <vector>

#include "playerdata/catalogue/VoiceProfileData.h"

// The characters' voice profiles: entry 0 speaks for every character without its own, 1 to 10
// for the characters 110 to 200, 11 for the boss.
class TruqueiroVoiceService {
  public:
    static constexpr int kProfiles = 12;

    TruqueiroVoiceService() = default;
    explicit TruqueiroVoiceService(std::vector<VoiceProfileData> profiles)
        : _TruqueiroVoiceProfile(std::move(profiles)) {}

    // The one mapping from a character id to its profile: bot 100 -> 0, 110..200 -> 1..10,
    // Boss01 1000 -> 11, any other id -> 0.
    static int GetVoiceIndex(int characterId);

    // Empty when the clip is missing.
    std::string GetVoice(int characterId, VoiceClip kind, int index) const;
    std::string GetText(int characterId, VoiceClip kind, int index) const;
    int GetVoiceAmount(int characterId, VoiceClip kind) const;

    const std::vector<VoiceProfileData>& profiles() const { return _TruqueiroVoiceProfile; }

  private:
    // A profile the array lacks speaks as profile 0; with no profile at all there is no line.
    const VoiceProfileData* Profile(int characterId) const;

    std::vector<VoiceProfileData> _TruqueiroVoiceProfile;
};
