#pragma once
#include <map>
#include <string>
#include <vector>

#include "playerdata/catalogue/CatalogueRecords.h"

// One character's voice lines: per kind, the clips (resource paths) and their balloon texts, one
// text per clip.
struct VoiceProfileData {
    struct Lines {
        std::vector<std::string> clips;
        std::vector<std::string> texts;
    };
    std::map<VoiceClip, Lines> kinds;

    // Empty when the kind or the index is missing.
    std::string GetVoice(VoiceClip kind, int index) const {
        auto it = kinds.find(kind);
        return it == kinds.end() ? std::string() : EntryOrEmpty(it->second.clips, index);
    }
    std::string GetVoiceText(VoiceClip kind, int index) const {
        auto it = kinds.find(kind);
        return it == kinds.end() ? std::string() : EntryOrEmpty(it->second.texts, index);
    }
    int GetTotalClips(VoiceClip kind) const {
        auto it = kinds.find(kind);
        return it == kinds.end() ? 0 : static_cast<int>(it->second.texts.size());
    }
};
