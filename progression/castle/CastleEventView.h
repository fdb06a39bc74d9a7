#pragma once
#include <functional>
#include <utility>
#include <vector>

#include "framework/panels/BaseView.h"
#include "framework/time/DateTime.h"
#include "platform/engine/Event.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Routine.h"
#include "progression/castle/CastleRules.h"

namespace platform::ui {
class Button;
class Label;
class Slider;
}  // namespace platform::ui
namespace Varnel::BaseNetworking {
class NetConnection;
class NetMatchMaker;
}  // namespace Varnel::BaseNetworking
class RewardService;

// The castle's overlay: the wins bar, the play, collect and replay buttons, and the countdown to the
// event's end or start, ticking once a second; the map's open buttons and the castle or clouds
// follow the event's state. Registered in the hub while it lives, so the level panel can ask
// whether the team size is locked.
class CastleEventView : public BaseView {
  public:
    static constexpr int kLockedTeamSize = 2;

    std::vector<platform::engine::Ref<platform::ui::Button>> openButton;
    platform::engine::Ref<platform::ui::Slider> _sliderLevels;
    platform::engine::Ref<platform::ui::Button> _playButton, _collectRewardButton, _replayRewardButton;
    platform::engine::Ref<platform::engine::GameObject> castleMapObject, cloudsObject;
    platform::engine::Ref<platform::ui::Label> _timeLeftText, totalWinText;
    int totalToPlay = CastleRules::kTotalToPlay;
    CastleRules::Schedule schedule;
    // The server-based time; tests set their own.
    std::function<DateTime()> clock;
    // Set by tests; the hub's service otherwise.
    RewardService* rewardService = nullptr;

    // Optional: without the room services the boss match cannot start.
    void Constructor(Varnel::BaseNetworking::NetConnection* connection,
                     Varnel::BaseNetworking::NetMatchMaker* matchMaker);

    // True while the castle is shown: the team-size choice stays on teams of two.
    bool castleMark() const { return castleMark_; }
    // The hub's castle, if any, has the mark set.
    static bool TeamSizeLocked();

    void CheckEventTimer();
    // One countdown tick; false once the countdown stopped.
    bool UpdateTime();
    void SetEventButtons(bool active);
    void CheckData();
    void OpenButton();
    void CloseButton();
    void PlayButton();
    void CollectButton();
    void ReplayButton();

    bool eventAvailable() const { return state_.running; }
    std::int64_t timeEvent() const { return state_.timeEvent; }

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

  protected:
    void CheckOpenPanel() override;
    void CheckClosePanel() override;

  private:
    DateTime Now() const;
    void Evaluate();
    platform::engine::Routine Countdown();
    platform::engine::Prefs& prefs();

    CastleRules::EventState state_;
    platform::engine::RoutineHandle countdown_;
    bool castleMark_ = false;
    bool collected_ = false;
    bool played_ = false;
    Varnel::BaseNetworking::NetConnection* connection_ = nullptr;
    Varnel::BaseNetworking::NetMatchMaker* matchMaker_ = nullptr;
    std::vector<std::pair<platform::engine::Ref<platform::ui::Button>, platform::engine::Event<>::Token>>
        clicks_;
};
