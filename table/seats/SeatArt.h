#pragma once
#include <memory>
#include <string>

#include "platform/assets/Loader.h"
#include "platform/render/Sprite.h"

namespace platform::engine {
class World;
}

namespace Varnel::Games {

// The seats' pictures of one world, each path read once.
class SeatArt {
  public:
    explicit SeatArt(platform::engine::World& world) : loader_("", &world) {}
    static std::shared_ptr<platform::render::Sprite> Load(platform::engine::World& world,
                                                          const std::string& path);

  private:
    platform::assets::SpriteLoader loader_;
};

}  // namespace Varnel::Games
