/*
 * Turns a hat number into a sprite path: 7 loads "Hats/hat_7".
 */
#include "table/seats/PlayerVisualService.h"

#include <fmt/format.h>

namespace Varnel::Games {

std::shared_ptr<platform::render::Sprite> PlayerVisualService::LoadHat(int hatId) {
    return loader_.Load(fmt::format("Hats/hat_{}", hatId));
}

}  // namespace Varnel::Games
