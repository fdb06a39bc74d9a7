#pragma once
#include <array>
#include <vector>

#include "match/rules/MatchEnums.h"
#include "platform/engine/Component.h"

namespace Varnel::Games {

class IMatchTable;
class IPlayerController;
class ISeatFigure;
class NetTrucoPlayer;

// The match scene's seats: which are enabled, in seat-index order (index in team × 2 + team), which
// one is the local player's, and how a seat is set up when someone (or a bot) sits there.
class PlayerManager : public platform::engine::Component {
  public:
    // The scene's four seat objects and four figures, by table position.
    void SetScene(std::array<NetTrucoPlayer*, 4> players, std::array<ISeatFigure*, 4> characters);
    // The local player's controls.
    void SetUIController(IPlayerController* controller) { _uiController = controller; }
    void SetTable(IMatchTable* table) { _table = table; }
    IMatchTable* Table() const { return _table; }

    const std::vector<NetTrucoPlayer*>& Players() const { return _players; }
    NetTrucoPlayer* LocalPlayer() const;
    GameTeam LocalTeam() const;
    int LocalPlayerIndex() const { return _localPlayerIndex; }
    void SetLocalPlayerIndex(int index) { _localPlayerIndex = index; }

    static int CalcIndex(GameTeam team, int index) { return index * 2 + static_cast<int>(team); }
    void SetupLocalData(GameTeam team, int teamIndex, int botSelected);
    void Init(int teamSize);
    void TransferOwnership(GameTeam team, int slotIndex, int playerId);
    void InitPlayer(GameTeam team, int slotIndex, int fakeBotID);
    void ClearPlayerRequests();
    bool CheckAllBots() const;
    bool HasBot() const;

    std::vector<int> usedBots;

  private:
    int _localPlayerIndex = -1;
    std::array<ISeatFigure*, 4> _allCharacters{};
    std::array<NetTrucoPlayer*, 4> _allPlayers{};
    std::vector<NetTrucoPlayer*> _players;
    std::vector<ISeatFigure*> _characters;
    IPlayerController* _uiController = nullptr;
    IMatchTable* _table = nullptr;
};

}  // namespace Varnel::Games
