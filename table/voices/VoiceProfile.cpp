/*
 * Turns a JSON file of voice lines into profiles and answers lookups by kind of line and index.
 * Loading passes from the file to the root, then to each profile and its string lists, and
 * problems are added to the caller's error list with the place they were found instead of being
 * thrown. A loaded kind has as many captions as clips, so one index fits both lookups. Lookups for
 * an absent kind or index return an empty result.
 */
#include "table/voices/VoiceProfile.h"

#include <fmt/format.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/assets/Resources.h"
#include "platform/engine/Enum.h"

namespace Varnel::Games {

using nlohmann::json;

namespace {

// Returns a copy of the entry, or nothing when the index is out of range: a list of three accepts
// 0 to 2.
template <class T>
std::optional<T> Entry(const std::vector<T>& list, int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= list.size()) return std::nullopt;
    return list[static_cast<std::size_t>(index)];
}

// A list of strings; `paths` also asks every entry to be a resource path.
bool ReadStrings(const json& node, const char* key, bool paths, std::vector<std::string>& out,
                 const std::string& where, std::vector<std::string>& errors) {
    auto it = node.find(key);
    if (it == node.end() || !it->is_array()) {
        errors.push_back(fmt::format("{}: \"{}\" is missing or no list", where, key));
        return false;
    }
    for (std::size_t i = 0; i < it->size(); ++i) {
        const json& e = (*it)[i];
        // The type test must come first, because asking a value that is no string for a string
        // reference throws.
        if (!e.is_string() ||
            (paths && !platform::assets::IsValidResourcePath(e.get_ref<const std::string&>()))) {
            errors.push_back(fmt::format("{}: entry {} of \"{}\" is no {}", where, i, key,
                                         paths ? "resource path" : "text"));
            return false;
        }
        out.push_back(e.get<std::string>());
    }
    return true;
}

// One bad kind rejects the whole profile, and reading stops at the first error. An empty object is
// accepted and gives a profile without lines.
std::optional<VoiceProfile> ReadProfile(const json& node, const std::string& where,
                                        std::vector<std::string>& errors) {
    if (!node.is_object()) {
        errors.push_back(where + ": no object");
        return std::nullopt;
    }
    VoiceProfile profile;
    for (const auto& [name, lines] : node.items()) {
        auto kind = platform::engine::EnumFromName<VoiceClip>(name);
        std::string at = fmt::format("{} {}", where, name);
        // None is also refused as a key, since it is the value of a VoiceData that has no kind
        // yet.
        if (!kind || *kind == VoiceClip::None) {
            errors.push_back(at + ": no kind of voice line");
            return std::nullopt;
        }
        if (!lines.is_object()) {
            errors.push_back(at + ": no object");
            return std::nullopt;
        }
        VoiceData data;
        data.Clip = *kind;
        // When the clips fail the texts are not read, so a broken kind adds one error. Entries
        // already read are dropped with `data`.
        if (!ReadStrings(lines, "clips", true, data.Clips, at, errors) ||
            !ReadStrings(lines, "texts", false, data.TextClips, at, errors))
            return std::nullopt;
        if (data.Clips.size() != data.TextClips.size()) {
            errors.push_back(at + ": not one caption per clip");
            return std::nullopt;
        }
        profile._voices.push_back(std::move(data));
    }
    return profile;
}

}  // namespace

// The pointer leads into _voices and holds only while that list is unchanged. Null means the
// profile has no such kind.
const VoiceData* VoiceProfile::Find(VoiceClip clip) const {
    for (const auto& v : _voices)
        if (v.Clip == clip) return &v;
    return nullptr;
}

std::optional<std::string> VoiceProfile::GetVoice(VoiceClip clip, int index) const {
    const auto* v = Find(clip);
    return v ? Entry(v->Clips, index) : std::nullopt;
}

std::optional<std::string> VoiceProfile::GetVoiceText(VoiceClip clip, int index) const {
    const auto* v = Find(clip);
    return v ? Entry(v->TextClips, index) : std::nullopt;
}

// Counts the captions, which in a loaded profile equals the number of clips.
int VoiceProfile::GetTotalClips(VoiceClip clip) const {
    const auto* v = Find(clip);
    return v ? static_cast<int>(v->TextClips.size()) : 0;
}

std::vector<VoiceProfile> VoiceProfile::FromJson(const json& root, std::vector<std::string>& errors) {
    std::vector<VoiceProfile> profiles;
    auto it = root.is_object() ? root.find("profiles") : root.end();
    if (!root.is_object() || it == root.end() || !it->is_array()) {
        errors.push_back("voice profiles: \"profiles\" is missing or no list");
        return profiles;
    }
    for (std::size_t i = 0; i < it->size(); ++i) {
        auto profile = ReadProfile((*it)[i], fmt::format("voice profile {}", i), errors);
        // A rejected profile leaves an empty one in its place, so later ones keep their index: if
        // the second of three is broken, the third is still at 2.
        profiles.push_back(profile ? std::move(*profile) : VoiceProfile{});
    }
    return profiles;
}

std::vector<VoiceProfile> VoiceProfile::LoadFile(const std::filesystem::path& file,
                                                 std::vector<std::string>& errors) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        errors.push_back(fmt::format("voice profiles: {} cannot be read", file.string()));
        return {};
    }
    // With exceptions turned off, a syntax error gives a discarded value, which is tested next.
    json root = json::parse(in, nullptr, false);
    if (root.is_discarded()) {
        errors.push_back(fmt::format("voice profiles: {} is no JSON", file.string()));
        return {};
    }
    return FromJson(root, errors);
}

}  // namespace Varnel::Games
