#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "match/engine/AnswerIds.h"
#include "match/engine/EngineEnums.h"
#include "match/rules/MatchEnums.h"
#include "platform/audio/AudioClip.h"
#include "platform/engine/Component.h"
#include "table/voices/VoiceProfile.h"

namespace Varnel::Games {

// The match scene's voice catalogue: maps a seat's character id to its voice profile and answers
// clip, caption and length lookups. Lines are looked up by character id, kind and index; anything
// out of range answers none (no clip, empty caption, length 0), which the seat skips.
class VoiceService : public platform::engine::Component {
  public:
    using Clip = std::shared_ptr<const platform::audio::AudioClip>;
    static constexpr int kProfiles = 12;
    // Where the profiles are read from when the scene sets none.
    static constexpr const char* kProfilesResource = "Voices/voices";

    // Indexed by voice id.
    std::vector<VoiceProfile> _voiceProfiles;
    static const std::map<TurnPoints, VoiceClip> TrucoVoiceMap;

    // 100 -> 0, 110..200 -> 1..10, 1000 -> 11; any other id -> 0 (the bot's voice).
    static int GetVoiceID(int characterId);

    // `voiceId` is the seat's character id, mapped by GetVoiceID.
    Clip GetClip(int voiceId, VoiceClip clip, int index) const;
    std::string GetClipText(int voiceId, VoiceClip clip, int index) const;
    // The clip's length in seconds, 0 without a clip.
    float GetClipLength(int voiceId, VoiceClip clip, int index) const;
    // Lines of one kind the character has (its captions).
    int GetVoiceAmount(int characterId, VoiceClip clip) const;
    // Whether the local player's record has that line: any line of the character's when nobody is
    // signed in; never an index outside the character's lines.
    bool IsVoiceAvailable(int characterId, VoiceClip clip, int index) const;

    // The truco call at a stake; None for a stake without a call.
    static VoiceClip GetTrucoVoice(TurnPoints points);
    static VoiceClip GetTrucoAnswer(TrucoAnswerId answer, TurnPoints points);

    bool IsMute() const { return isMute_; }
    void SetIsMute(bool mute) { isMute_ = mute; }

    // Reads the profiles from the resources (logged errors; profiles that fail stay empty).
    void LoadProfiles();
    // Clips already read, by resource path (a missing file is kept as none).
    void ClearClipCache() { clips_.clear(); }

    void Awake() override;

  private:
    const VoiceProfile* Profile(int characterId) const;

    bool isMute_ = true;
    mutable std::map<std::string, Clip> clips_;
};

}  // namespace Varnel::Games
