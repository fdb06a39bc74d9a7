#pragma once
#include <string>

#include "match/engine/EngineEnums.h"

namespace Varnel::Games {

// Read-only table state the engines and bots consult: the score display, the tutorial, the voice
// catalogue and the characters' names. The table presentation implements it; a headless driver
// stands in for it in tests.
class IMatchTable {
  public:
    virtual ~IMatchTable() = default;

    // The points the hand in play is worth, as shown.
    virtual int tento() const = 0;
    // The two scores as last shown.
    virtual int lastPoint01() const = 0;
    virtual int lastPoint02() const = 0;
    virtual KindOfTutorial kindOfTutorial() const = 0;

    // The first catalogue name of a character.
    virtual std::string CharacterName(int characterId) const = 0;
    // Lines of one kind a character has.
    virtual int GetVoiceAmount(int characterId, VoiceClip clip) const = 0;
    // Whether the local player's record has that line unlocked.
    virtual bool IsVoiceAvailable(int characterId, VoiceClip clip, int index) const = 0;
    virtual float GetClipLength(int voiceId, VoiceClip clip, int index) const = 0;
    virtual std::string GetClipText(int voiceId, VoiceClip clip, int index) const = 0;
};

}  // namespace Varnel::Games
