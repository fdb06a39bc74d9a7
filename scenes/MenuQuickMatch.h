#pragma once
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"

class PlayerRoomController;

namespace platform::ui {
class Button;
}

// The menu's quick match: its controller (registered for the world map's online play too) and the
// rules button, built under the menu's content. `play` is the home's play button, which calls the
// controller through the hub; the controller disables it while a search runs.
PlayerRoomController& BuildMenuQuickMatch(platform::engine::World& world,
                                          platform::engine::GameObject& content, platform::ui::Button& play);
