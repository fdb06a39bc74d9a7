#pragma once
#include <span>
#include <vector>

#include "framework/widgets/UiLayout.h"

namespace platform::engine {
class GameObject;
class World;
}  // namespace platform::engine
class GameMasterView;

// The developer scene's hub and its twelve panels, as row tables (developer builds only).
namespace MasterScreens {

// The test panel: the level and slider test and the room test's line.
inline constexpr const char* kTestsPanel = "Popup_Tests";

// The hub's buttons across the top and its panels under them, every panel shut.
GameMasterView& BuildMaster(platform::engine::World& world, platform::engine::GameObject& parent);

// Every table, for the layout test.
std::vector<std::span<const Varnel::Games::UiRow>> Layouts();

}  // namespace MasterScreens
