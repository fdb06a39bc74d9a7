#pragma once
#include <array>
#include <cstdint>

#include "match/engine/EngineEnums.h"
#include "match/rules/MatchEnums.h"

namespace platform::engine {
class World;
}

namespace Varnel::Games {
class BotController;
class GameManager;
class GameRoomManager;
class IPlayerController;
class MatchManager;
class NetTrucoPlayer;
class PlayerManager;
class TurnManager;
}  // namespace Varnel::Games

namespace Varnel::Games::harness {

class HeadlessTable;
class LocalSeatController;
class ScriptedController;

struct MatchConfig {
    TrucoMode mode = TrucoMode::PAULISTA_SUJO;
    int teamSize = 1;
    bool bestOfThree = false;
    KindOfTutorial tutorial = KindOfTutorial::none;
    float shuffleSeconds = 0.5f;
};

// One client's match scene, headless: the engines on one object, the four seats, the player
// manager, the room manager and the table stand-in. The local seat is decided by a bot or by a
// scripted controller. Build it once the client is in the room: the room manager sets the match up
// and resumes the room's traffic when the scene starts (the first frame after).
class MatchClient {
  public:
    enum class LocalSeat { Bot, Scripted };

    // Builds in `world`, which must be the current world.
    MatchClient(platform::engine::World& world, const MatchConfig& config, LocalSeat local = LocalSeat::Bot);
    // Takes the scene's objects down at once, as leaving the match scene does.
    void Destroy();
    int SeatCount() const { return config_.teamSize > 1 ? 4 : 2; }

    platform::engine::World& world;
    MatchConfig config_;
    TurnManager* turn = nullptr;
    GameManager* game = nullptr;
    MatchManager* match = nullptr;
    PlayerManager* players = nullptr;
    HeadlessTable* table = nullptr;
    GameRoomManager* room = nullptr;
    std::array<NetTrucoPlayer*, 4> seats{};
    // The local seat's decider (one per seat object, used when that seat is this client's).
    std::array<IPlayerController*, 4> localControllers{};
    std::array<ScriptedController*, 4> scripted{};
    LocalSeatController* localSeat = nullptr;
};

}  // namespace Varnel::Games::harness
