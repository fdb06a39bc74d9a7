#pragma once
#include <array>
#include <cstdint>

namespace platform::engine {
class GameObject;
class World;
}  // namespace platform::engine

namespace Varnel::Games {

class GameManager;
class GameRoomManager;
class MatchManager;
class NetTrucoPlayer;
class PlayerManager;
class TurnManager;

// The match scene's networked objects, created inactive. Their view ids must be the same on every
// client, headless or drawn, so one place creates them.
struct MatchSceneObjects {
    static constexpr std::int32_t kEnginesView = 1;
    static constexpr std::int32_t kRoomView = 2;
    static constexpr std::int32_t kFirstSeatView = 11;

    platform::engine::GameObject* engines = nullptr;
    MatchManager* match = nullptr;
    GameManager* game = nullptr;
    TurnManager* turn = nullptr;
    platform::engine::GameObject* roomObject = nullptr;
    GameRoomManager* room = nullptr;
    PlayerManager* players = nullptr;
    std::array<NetTrucoPlayer*, 4> seats{};

    // The engines and the room manager; the seats follow with CreateSeats, so a scene can put its
    // own objects between them.
    static MatchSceneObjects Create(platform::engine::World& world);
    void CreateSeats(platform::engine::World& world);
};

}  // namespace Varnel::Games
