#pragma once
#include <array>
#include <cstdint>
#include <memory>

#include "match/engine/CardObject.h"
#include "match/engine/EngineEnums.h"
#include "match/engine/MatchPointRequest.h"
#include "match/engine/MoveRequest.h"
#include "match/engine/TrucoRequest.h"
#include "match/net/NetworkedBehaviour.h"
#include "match/net/UserData.h"
#include "match/rules/MatchEnums.h"
#include "platform/engine/Event.h"
#include "platform/engine/Ref.h"

namespace Varnel::Games {

class IPlayerController;
class ISeatFigure;
class PlayerManager;

// One seat of the table: its team and hand slots, the road of the master's requests to the client
// that decides for the seat and of the answers back, and the seat's voice lines, partner signals
// and turn-timer segments.
class NetTrucoPlayer : public Varnel::BaseNetworking::NetworkedBehaviour {
  public:
    using NetMessageInfo = Varnel::BaseNetworking::NetMessageInfo;

    // Hand achievements of the local seat (ids of the achievement table).
    static constexpr int TrincaOfManilhas = 5;
    static constexpr int CubAndHeart = 6;
    static constexpr int TwoManilhas = 7;

    bool SendedSignal = false;
    GameTeam Team = GameTeam::TEAM_1;
    UserData userData;
    UserData Data;
    int SlotIndex = 0;
    UserData userDataAux;
    UserData userDataBot;
    bool valueReceived = false;
    int fakeBotID = -1;

    // Raised on the local seat when the third card of a hand arrives: the achievement advanced by 1.
    platform::engine::Event<int> OnAchievement;
    // Raised on the local seat for a hand without any manilha.
    platform::engine::Event<> OnHandWithoutManilha;

    ISeatFigure* Character() const { return _character; }
    void SetCharacter(ISeatFigure* figure) { _character = figure; }
    int CharacterIndex() const;
    IPlayerController* Controller() const { return _controller; }
    void SetController(IPlayerController* controller);
    const std::array<platform::engine::Ref<CardObject>, 3>& Cards() const { return _cards; }
    int VoiceId() const { return Data.TruqueiroEquiped; }
    int TruqueiroEquiped() const { return Data.TruqueiroEquiped; }
    void SetPlayerManager(PlayerManager* players) { _players = players; }
    PlayerManager* Manager() const { return _players; }

    bool HaveAllCards() const;
    UserData GetRandomFakeBot();
    void PossesCharacter(ISeatFigure* figure);
    void TryRespondPendingRequests();

    // The presentation puts a dealt card into a slot; a table rebuilt after a change of master
    // passes fromRecovery, so the hand's achievements are not counted twice.
    void AddCardObject(int index, CardObject* obj, bool fromRecovery = false);
    CardObject* UseCard(int index);
    // Empties the slots (the presentation returns the objects to its pool).
    void DisposeCards();

    // Master: hands the seat a request and sends it to the client that decides for it.
    void MoveRequested(std::shared_ptr<MoveRequest> request);
    void TrucoRequested(std::shared_ptr<TrucoRequest> request);
    void MatchPointRequest(std::shared_ptr<Varnel::Games::MatchPointRequest> request);
    void ClearRequests();

    void SendStickerSignal(StickersSignal signal);
    void PlayVoice(VoiceClip clip, int index);
    void SendGominhos();
    void ResetGominhos();

    static bool IsForTeamSticker(StickersSignal s) {
        return static_cast<int>(s) >= 0 && static_cast<int>(s) <= 8;
    }
    static bool IsForAllSticker(StickersSignal s) {
        return static_cast<int>(s) >= 100 && static_cast<int>(s) <= 104;
    }
    static bool IsForTeamClip(VoiceClip c) { return c == VoiceClip::Team; }
    static bool IsForAllClip(VoiceClip c) {
        return static_cast<int>(c) >= 0 && static_cast<int>(c) <= 9 && c != VoiceClip::Team;
    }

    // The actor whose answers the pending requests take (0 when none is pending).
    int MoveRequestActor() const { return _moveActor; }

  protected:
    void Awake() override;

  private:
    bool IsLocalSeat() const;
    // The actor that decides for this seat: its owner, or the master for a seat without one.
    int DecidingActor() const;
    bool FromSeat(const NetMessageInfo& info) const;
    // This client is the one that decides for the seat.
    bool DecidesHere() const;
    int GetRandomVoice(VoiceClip clip);
    void CheckAchievements();
    void CheckBotInteractions(VoiceClip clip, int index);

    void RPC_MoveRequested(MoveInfo info, NetMessageInfo msg);
    void RPC_MoveResponded(MoveAnswer answer, NetMessageInfo msg);
    void RPC_TrucoRequested(TrucoInfo info, NetMessageInfo msg);
    void RPC_TrucoResponded(std::int32_t answer, NetMessageInfo msg);
    void RPC_MatchPointRequested(Varnel::Games::MatchPointInfo info, NetMessageInfo msg);
    void RPC_MatchPointResponded(bool accept, NetMessageInfo msg);
    void RPC_SendStickerSignal(StickersSignal signal, NetMessageInfo msg);
    void RPC_PlayVoice(VoiceClip clip, std::int32_t index, std::int32_t randomIndex, NetMessageInfo msg);
    void RPC_PlayVoiceRequested(VoiceClip clip, std::int32_t index, NetMessageInfo msg);
    void RPC_SetGomus(std::int32_t total, NetMessageInfo msg);

    ISeatFigure* _character = nullptr;
    IPlayerController* _controller = nullptr;
    std::array<platform::engine::Ref<CardObject>, 3> _cards;
    std::shared_ptr<MoveRequest> _moveRequest;
    std::shared_ptr<TrucoRequest> _trucoRequest;
    std::shared_ptr<Varnel::Games::MatchPointRequest> _matchRequest;
    int _moveActor = 0;
    int _trucoActor = 0;
    int _matchActor = 0;
    PlayerManager* _players = nullptr;
};

}  // namespace Varnel::Games
