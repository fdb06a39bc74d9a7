#pragma once
#include <array>
#include <cstdint>

#include "match/net/NetworkedBehaviour.h"
#include "match/rules/MatchEnums.h"
#include "platform/engine/Event.h"
#include "platform/rooms/ClientCallbacks.h"

namespace Varnel::Games {
class MatchManager;
class PlayerManager;
}  // namespace Varnel::Games

namespace Varnel::Games::harness {

// What the room manager does around the engines, reduced to what a headless match needs: the
// start (every seat handed over and set up, each player told its seat), a seat handed to a bot
// when its player leaves, the resumption on a new master, and a player seated in the running match.
class HarnessRoom : public Varnel::BaseNetworking::NetworkedBehaviour,
                    public platform::rooms::ClientCallbacks {
  public:
    using NetMessageInfo = Varnel::BaseNetworking::NetMessageInfo;

    void Attach(PlayerManager* players, MatchManager* match) {
        players_ = players;
        match_ = match;
    }
    // Master: seat s goes to actor seatActors[s] (0: a bot the master plays).
    void ForceStart(const std::array<std::int32_t, 4>& seatActors, int seats);
    // A client whose match objects were built in a room where the match already runs asks the
    // master for a seat; the master seats it where a bot plays and brings it up to date.
    void JoinRunningGame();

    // The match started for this client.
    platform::engine::Event<> OnStartGame;

    int masterSwitches = 0;
    int gameStarted = 0;

    void OnMasterClientSwitched(platform::rooms::Player& newMaster) override;
    void OnPlayerLeftRoom(platform::rooms::Player& player) override;

  protected:
    void Awake() override;
    void OnDestroy() override;

  private:
    void SeatBots();
    void RPC_SetupLocalData(GameTeam team, std::int32_t index, std::int32_t botId, NetMessageInfo info);
    void RPC_InitPlayer(GameTeam team, std::int32_t index, std::int32_t fakeBotId, NetMessageInfo info);
    void RPC_GameStartedEvent(NetMessageInfo info);
    void RPC_PlayerJoinGame(NetMessageInfo info);
    void RPC_SeatActors(std::int32_t a0, std::int32_t a1, std::int32_t a2, std::int32_t a3,
                        NetMessageInfo info);

    PlayerManager* players_ = nullptr;
    MatchManager* match_ = nullptr;
    std::array<std::int32_t, 4> seatActors_{};
    bool registered_ = false;
};

}  // namespace Varnel::Games::harness
