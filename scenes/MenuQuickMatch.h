#pragma once
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"

class PlayerRoomController;

// The menu's quick match: its controller (registered for the world map's online play too) and the
// "JOGAR" button, built under the menu shell's content.
PlayerRoomController& BuildMenuQuickMatch(platform::engine::World& world,
                                          platform::engine::GameObject& content);
