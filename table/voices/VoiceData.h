#pragma once
#include <string>
#include <vector>

#include "match/engine/EngineEnums.h"

namespace Varnel::Games {

// The recorded lines of one kind: entry i of Clips (a resource path of an audio clip) and entry i
// of TextClips (its caption) are one line.
struct VoiceData {
    VoiceClip Clip = VoiceClip::None;
    std::vector<std::string> Clips;
    std::vector<std::string> TextClips;

    int Count() const { return static_cast<int>(Clips.size()); }
};

}  // namespace Varnel::Games
