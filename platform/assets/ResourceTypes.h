#pragma once
#include <nlohmann/json.hpp>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/anim/AnimatorController.h"
#include "platform/anim/Clip.h"
#include "platform/audio/AudioClip.h"
#include "platform/render/Sprite.h"

namespace platform::assets {

// A text file (".txt", then ".json").
struct TextAsset {
    std::string text;
};

// How each type of resource is found and read (Pointer: what a loader hands out). Read returns null (and
// logs) when the file is not a valid resource of that type.
template <class T>
struct ResourceType;

template <>
struct ResourceType<render::Sprite> {
    // Renderers hold sprites by non-const pointer.
    using Pointer = std::shared_ptr<render::Sprite>;
    static const std::vector<std::string>& Extensions();
    static std::shared_ptr<render::Sprite> Read(const std::filesystem::path& file, const std::string& path);
};

template <>
struct ResourceType<audio::AudioClip> {
    using Pointer = std::shared_ptr<const audio::AudioClip>;
    static const std::vector<std::string>& Extensions();
    static std::shared_ptr<const audio::AudioClip> Read(const std::filesystem::path& file,
                                                        const std::string& path);
};

template <>
struct ResourceType<anim::AnimatorController> {
    using Pointer = std::shared_ptr<const anim::AnimatorController>;
    static const std::vector<std::string>& Extensions();
    static std::shared_ptr<const anim::AnimatorController> Read(const std::filesystem::path& file,
                                                                const std::string& path);
};

template <>
struct ResourceType<anim::Clip> {
    using Pointer = std::shared_ptr<const anim::Clip>;
    static const std::vector<std::string>& Extensions();
    static std::shared_ptr<const anim::Clip> Read(const std::filesystem::path& file, const std::string& path);
};

template <>
struct ResourceType<TextAsset> {
    using Pointer = std::shared_ptr<const TextAsset>;
    static const std::vector<std::string>& Extensions();
    static std::shared_ptr<const TextAsset> Read(const std::filesystem::path& file, const std::string& path);
};

template <>
struct ResourceType<nlohmann::json> {
    using Pointer = std::shared_ptr<const nlohmann::json>;
    static const std::vector<std::string>& Extensions();
    static std::shared_ptr<const nlohmann::json> Read(const std::filesystem::path& file,
                                                      const std::string& path);
};

// Reads a whole file; false when it cannot be read or is larger than `limit` bytes.
bool ReadFileText(const std::filesystem::path& file, std::string& out, std::size_t limit = 64u << 20);

}  // namespace platform::assets
