#pragma once
#include <map>
#include <memory>
#include <string>

#include "platform/assets/ResourceTypes.h"
#include "platform/assets/Resources.h"
#include "platform/engine/World.h"

namespace platform::assets {

// Loads resources of one type from a folder of the resources, synchronously, by path without an
// extension. Every path asked for is cached by the text passed, a miss included (a missing file is
// looked for once), until Unload or the loader's end.
template <class T>
class Loader {
  public:
    using Pointer = typename ResourceType<T>::Pointer;

    explicit Loader(std::string folder = {}, engine::World* world = engine::World::Current())
        : folder_(std::move(folder)), world_(world) {}

    // The resource, or null when there is none (or the path is refused).
    Pointer Load(const std::string& path) {
        if (auto it = cache_.find(path); it != cache_.end()) return it->second;
        auto value = LoadUncached(path);
        cache_.emplace(path, value);
        return value;
    }

    // The same lookup without the cache.
    Pointer LoadUncached(const std::string& path) const {
        if (!world_) return nullptr;
        std::string full = JoinResourcePath(folder_, path);
        auto file = Resources::Of(*world_).Find(full, ResourceType<T>::Extensions());
        if (!file) return nullptr;
        return ResourceType<T>::Read(*file, full);
    }

    void Unload(const std::string& path) { cache_.erase(path); }
    void UnloadAll() { cache_.clear(); }
    std::size_t cachedCount() const { return cache_.size(); }
    bool IsCached(const std::string& path) const { return cache_.count(path) > 0; }
    const std::string& folder() const { return folder_; }

  private:
    std::string folder_;
    engine::World* world_;
    std::map<std::string, Pointer> cache_;
};

using SpriteLoader = Loader<render::Sprite>;
using AudioClipLoader = Loader<audio::AudioClip>;
using ControllerLoader = Loader<anim::AnimatorController>;
using ClipLoader = Loader<anim::Clip>;
using TextLoader = Loader<TextAsset>;
using JsonLoader = Loader<nlohmann::json>;

}  // namespace platform::assets
