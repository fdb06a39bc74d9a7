/*
 * Loads seat pictures through the world's SeatArt service, so callers in one world share one
 * loader.
 */
#include "table/seats/SeatArt.h"

#include "platform/engine/World.h"

namespace Varnel::Games {

std::shared_ptr<platform::render::Sprite> SeatArt::Load(platform::engine::World& world,
                                                        const std::string& path) {
    return world.Service<SeatArt>().loader_.Load(path);
}

}  // namespace Varnel::Games
