#pragma once
#include <span>

#include "framework/widgets/UiLayout.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"

class LevelSettings;
class WorldMapController;

// The world map's layouts: the menu's map button, the map screen (its level buttons are made per
// level along the path) and the level panel.
namespace WorldMapScreens {

std::span<const Varnel::Games::UiRow> ButtonRows();
std::span<const Varnel::Games::UiRow> MapRows();
std::span<const Varnel::Games::UiRow> PanelRows();

struct Built {
    WorldMapController* map = nullptr;
    LevelSettings* panel = nullptr;
    // The scrolled content, where the castle's map pieces go.
    platform::engine::GameObject* content = nullptr;
};
// Builds the map button, the map and its level panel under `parent`, both shut.
Built Build(platform::engine::World& world, platform::engine::GameObject& parent);

// The path position of a trophy level (index 0..19) and of a puzzle level (index 0..7) in the content.
platform::engine::Vector2 TrophyPosition(int index);
platform::engine::Vector2 PuzzlePosition(int index);

}  // namespace WorldMapScreens
