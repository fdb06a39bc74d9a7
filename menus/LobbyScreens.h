#pragma once
#include <span>

#include "framework/widgets/UiLayout.h"

namespace platform::engine {
class GameObject;
class World;
}  // namespace platform::engine
class JoinRoomView;
class CreateRoomView;
class PrivateRoomsPanel;
class LobbyManager;

// The lobby's layouts and their builder.
namespace LobbyScreens {

std::span<const Varnel::Games::UiRow> LobbyRows();
// One row of the browser's list.
std::span<const Varnel::Games::UiRow> RoomRowRows();
std::span<const Varnel::Games::UiRow> CreateRoomRows();
std::span<const Varnel::Games::UiRow> PrivateRoomRows();
std::span<const Varnel::Games::UiRow> LevelCellRows();
std::span<const Varnel::Games::UiRow> LobbyFilterRows();

struct Lobby {
    JoinRoomView* join = nullptr;
    CreateRoomView* create = nullptr;
    PrivateRoomsPanel* privateRoom = nullptr;
};
// The three panels, shut, under `parent` (the browser first, the panels it opens over it).
Lobby BuildLobby(platform::engine::World& world, platform::engine::GameObject& parent, LobbyManager* manager);

}  // namespace LobbyScreens
