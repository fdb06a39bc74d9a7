#pragma once
#include <memory>
#include <vector>

#include "platform/assets/Loader.h"
#include "platform/render/Sprite.h"

namespace Varnel::Games {

// Sprites of the "Player" resource folder.
class PlayerVisualService {
  public:
    static constexpr const char* kFolder = "Player";

    explicit PlayerVisualService(platform::engine::World* world = platform::engine::World::Current())
        : loader_(kFolder, world) {}

    // "Hats/hat_<id>"; none when the picture is missing.
    std::shared_ptr<platform::render::Sprite> LoadHat(int hatId);
    template <class T>
    std::vector<T> GetArray(std::vector<T> items) const {
        return items;
    }
    // Forgets every sprite read so far.
    void UnloadAll() { loader_.UnloadAll(); }

  private:
    platform::assets::SpriteLoader loader_;
};

}  // namespace Varnel::Games
