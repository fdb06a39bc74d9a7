#pragma once
#include <string>

#include "framework/sound/Sound.h"
#include "menus/MenuParts.h"

class User;
namespace platform::engine {
class World;
}
namespace Varnel::Games {
class ISeatCatalogue;
}

// What the profile screen and its pickers share.
namespace ProfileParts {

void ShowMessage(const std::string& header, const std::string& text);
Varnel::Games::ISeatCatalogue& Pictures(platform::engine::World& world);

}  // namespace ProfileParts
