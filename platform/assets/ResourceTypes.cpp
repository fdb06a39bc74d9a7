/*
 * Turns a resource file on disk into a typed object in memory, with one ResourceType
 * specialisation per kind of resource. Each pairs a list of file extensions with a Read that takes
 * both the real file and the resource path: the file is opened, while the path serves log messages
 * and object names. The types stored as JSON share one parsing helper, which sits on the same
 * size-limited reader that plain text uses. A failed read ends in a logged warning and a null
 * pointer. No result is kept here, so sharing loaded objects is up to the caller.
 */
#include "platform/assets/ResourceTypes.h"

#include <fstream>
#include <sstream>
#include <system_error>

#include "platform/engine/Log.h"

namespace platform::assets {

using engine::Log;

// Logs nothing, so callers report a failure with the resource path. `out` is left untouched when
// the result is false, and a file of exactly `limit` bytes is still accepted.
bool ReadFileText(const std::filesystem::path& file, std::string& out, std::size_t limit) {
    std::error_code ec;
    // The error_code overload reports a missing file through `ec` instead of throwing, and
    // checking the size first refuses a huge file before any of it is in memory.
    auto size = std::filesystem::file_size(file, ec);
    if (ec || size > limit) return false;
    // Binary mode keeps the bytes as stored; text mode would change line endings on Windows.
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    std::ostringstream buffer;
    // For an empty file this inserts nothing and sets failbit on `buffer`, which is not checked,
    // so the result is an empty string and true.
    buffer << in.rdbuf();
    out = std::move(buffer).str();
    return true;
}

namespace {

// `file` is what gets opened; `path` appears only in the warnings.
std::shared_ptr<const nlohmann::json> ReadJson(const std::filesystem::path& file, const std::string& path) {
    std::string text;
    if (!ReadFileText(file, text)) {
        Log::Warning("Resources: cannot read '{}'", path);
        return nullptr;
    }
    // The `false` turns parse exceptions off, so bad syntax comes back as a discarded value. A
    // file holding just the literal `null` is valid and gives a non-null pointer to a JSON null.
    auto json = nlohmann::json::parse(text, nullptr, false);
    if (json.is_discarded()) {
        Log::Warning("Resources: '{}' is not valid JSON", path);
        return nullptr;
    }
    return std::make_shared<const nlohmann::json>(std::move(json));
}

// "Decks/Front/3/5-2" gives "5-2"; a path without a slash is returned whole.
std::string LastPart(const std::string& path) {
    auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

const std::vector<std::string>& ResourceType<render::Sprite>::Extensions() {
    static const std::vector<std::string> e{".png"};
    return e;
}
std::shared_ptr<render::Sprite> ResourceType<render::Sprite>::Read(const std::filesystem::path& file,
                                                                   const std::string& path) {
    std::string error;
    auto sprite = render::Sprite::Load(file, &error);
    if (!sprite) {
        Log::Warning("Resources: sprite '{}': {}", path, error);
        return nullptr;
    }
    // The name comes from the resource path, not the file, so it carries no extension.
    sprite->name = LastPart(path);
    return sprite;
}

const std::vector<std::string>& ResourceType<audio::AudioClip>::Extensions() {
    static const std::vector<std::string> e{".wav"};
    return e;
}
std::shared_ptr<const audio::AudioClip> ResourceType<audio::AudioClip>::Read(
    const std::filesystem::path& file, const std::string& path) {
    std::string error;
    auto clip = audio::AudioClip::LoadWav(file, &error);
    if (!clip) Log::Warning("Resources: audio clip '{}': {}", path, error);
    return clip;
}

const std::vector<std::string>& ResourceType<anim::AnimatorController>::Extensions() {
    static const std::vector<std::string> e{".json"};
    return e;
}
// The parser gets the full resource path, unlike clips, which get just the last part. Exceptions
// other than AnimDataError pass through to the caller.
std::shared_ptr<const anim::AnimatorController> ResourceType<anim::AnimatorController>::Read(
    const std::filesystem::path& file, const std::string& path) {
    auto json = ReadJson(file, path);
    if (!json) return nullptr;
    try {
        return anim::ParseController(*json, path);
    } catch (const anim::AnimDataError& e) {
        Log::Warning("Resources: '{}' is no animator controller: {}", path, e.what());
        return nullptr;
    }
}

const std::vector<std::string>& ResourceType<anim::Clip>::Extensions() {
    static const std::vector<std::string> e{".json"};
    return e;
}
std::shared_ptr<const anim::Clip> ResourceType<anim::Clip>::Read(const std::filesystem::path& file,
                                                                 const std::string& path) {
    auto json = ReadJson(file, path);
    if (!json) return nullptr;
    try {
        // ParseClip's result is moved into shared, read-only storage; if it throws, no clip is
        // created and the handler below returns null.
        return std::make_shared<const anim::Clip>(anim::ParseClip(*json, LastPart(path)));
    } catch (const anim::AnimDataError& e) {
        Log::Warning("Resources: '{}' is no animation clip: {}", path, e.what());
        return nullptr;
    }
}

const std::vector<std::string>& ResourceType<TextAsset>::Extensions() {
    static const std::vector<std::string> e{".txt", ".json"};
    return e;
}
std::shared_ptr<const TextAsset> ResourceType<TextAsset>::Read(const std::filesystem::path& file,
                                                               const std::string& path) {
    // Created non-const so the text can be read straight into it; the return converts it to a
    // pointer to const.
    auto asset = std::make_shared<TextAsset>();
    if (!ReadFileText(file, asset->text)) {
        Log::Warning("Resources: cannot read '{}'", path);
        return nullptr;
    }
    return asset;
}

const std::vector<std::string>& ResourceType<nlohmann::json>::Extensions() {
    static const std::vector<std::string> e{".json"};
    return e;
}
// Checks syntax alone: an array, a number or an object at the root is equally accepted, so callers
// must check the shape themselves.
std::shared_ptr<const nlohmann::json> ResourceType<nlohmann::json>::Read(const std::filesystem::path& file,
                                                                         const std::string& path) {
    return ReadJson(file, path);
}

}  // namespace platform::assets
