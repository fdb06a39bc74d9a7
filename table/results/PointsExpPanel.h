#pragma once
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "match/engine/EngineEnums.h"
#include "match/engine/GameRoomManager.h"
#include "match/engine/MatchManager.h"
#include "match/engine/PlayerManager.h"
#include "match/rules/MatchEnums.h"
#include "platform/anim/Animator.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Routine.h"
#include "platform/ui/Label.h"
#include "table/results/GamePlayerPoints.h"
#include "table/score/IScoreTally.h"

namespace Varnel::Games {

// The match's experience tally: one entry per seat, credited for won hands (more at a raised
// stake), the won game and every card that beats the best one before it; the local player's gain
// counts up on the table after each hand.
class PointsExpPanel : public platform::engine::Component, public IScoreTally {
  public:
    // Seconds per point of the count-up, and the pause before the gain display goes.
    static constexpr float kCountStep = 0.4f;
    static constexpr float kCountEnd = 0.1f;
    static const std::map<ExpStatus, int> PointsExp;

    platform::engine::Ref<platform::ui::Label> txtPointsExp;
    platform::engine::Ref<platform::ui::Label> txtObjExp;
    platform::engine::Ref<platform::engine::GameObject> objExp;
    int pointsToReceive = 0;
    float totalExp = 0;
    std::vector<GamePlayerPoints> playersPointsExps;
    GameRoomManager* gameRoomManager = nullptr;
    bool isPlaying = false;
    // The gain display's animator; its event starts the count-up. Without one it starts at once.
    platform::engine::Ref<platform::anim::Animator> expAnimator;

    // Builds the gain display under `parent` (a canvas object); the panel still needs Constructor.
    static PointsExpPanel* Build(platform::engine::GameObject& parent);

    void Constructor(GameRoomManager& roomManager, PlayerManager& playerManager, MatchManager& matchManager);

    void InitializedPoints() override;
    void SetPoints(ExpStatus status, GameTeam team, int multiplier);
    // The turn presentation's credit for a card that beat the best one before it. By account id an
    // entry is credited only when that id names exactly one seat; by seat it always is.
    void SetKillCard(ExpStatus status, const std::string& ID);
    void SetKillCard(ExpStatus status, int seatIndex);
    void StartAnimationPoints() override;
    void SetText();

    GameRoomManager* GetRoomManager() const { return gameRoomManager; }
    const std::vector<GamePlayerPoints>& GetPlayersPoints() const { return playersPointsExps; }
    // The local player's seat index (-1 when none is known).
    int LocalSeat() const;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

  private:
    void Credit(GamePlayerPoints& entry, int points);
    void Subscribe();
    void Unsubscribe();
    platform::engine::Routine CountUp();

    PlayerManager* _playerManager = nullptr;
    MatchManager* _matchManager = nullptr;
    std::vector<std::function<void()>> unsubscribe_;
    platform::engine::RoutineHandle countUp_;
};

}  // namespace Varnel::Games
