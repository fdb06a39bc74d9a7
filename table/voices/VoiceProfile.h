#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "table/voices/VoiceData.h"

namespace Varnel::Games {

// One character's voice: one entry per kind it speaks; the first entry of a kind answers for it.
class VoiceProfile {
  public:
    std::vector<VoiceData> _voices;

    // The clip path of line `index` of the kind; none when the kind or the index is missing.
    std::optional<std::string> GetVoice(VoiceClip clip, int index) const;
    std::optional<std::string> GetVoiceText(VoiceClip clip, int index) const;
    // The number of captions of the kind, 0 when it is missing.
    int GetTotalClips(VoiceClip clip) const;
    const VoiceData* Find(VoiceClip clip) const;
    bool Empty() const { return _voices.empty(); }

    // Reads {"profiles": [{"<Kind>": {"clips": [...], "texts": [...]}, ...}, ...]}. A profile with
    // a bad kind keeps its place, empty, so the positions stay the voice ids; every problem is
    // added to `errors`.
    static std::vector<VoiceProfile> FromJson(const nlohmann::json& root, std::vector<std::string>& errors);
    // Nothing (with an error) when the file is missing or is no JSON.
    static std::vector<VoiceProfile> LoadFile(const std::filesystem::path& file,
                                              std::vector<std::string>& errors);
};

}  // namespace Varnel::Games
