#pragma once
#include <array>
#include <string>
#include <vector>

#include "framework/panels/BaseView.h"
#include "match/engine/GameRoomManager.h"
#include "match/engine/PlayerManager.h"
#include "match/rules/MatchEnums.h"
#include "platform/anim/Animator.h"
#include "platform/engine/Event.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Routine.h"
#include "platform/render/Text.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TapArea.h"
#include "table/results/EndGameTokenController.h"
#include "table/results/EndSlotButton.h"
#include "table/results/PointsExpPanel.h"
#include "table/results/ResultsTexts.h"
#include "table/score/AchievementsController.h"
#include "table/score/IScoreTally.h"
#include "table/seats/PlayerInfoGameView.h"

namespace Varnel::Games {

class VoiceService;

// The results screen: settles the match for the local player once (trophies with the win-streak
// bonus, season tokens, achievements, counters, the bet), shows the four players with their
// experience and the most valuable player, and leads on to leave or play again.
class EndGameView : public BaseView, public IEndGameView {
  public:
    platform::engine::Ref<platform::ui::Label> _HeaderText;
    platform::engine::Ref<platform::ui::Label> _HeaderPointsText;
    platform::engine::Ref<platform::ui::Label> _HeaderPointsStrikeText;
    platform::engine::Ref<platform::ui::Button> _ContinueButton;
    platform::engine::Ref<platform::ui::Button> _LeaveButton;
    platform::engine::Ref<platform::ui::Button> _RetryGame;
    // Entry 0 for a defeat, entry 1 for a victory.
    std::array<platform::render::TextGradient, 2> endGameColors{};
    platform::engine::Ref<platform::engine::GameObject> trophyStrikes;
    platform::engine::Ref<platform::engine::GameObject> trophyImage;
    platform::engine::Ref<platform::anim::Animator> animator;
    platform::engine::Ref<platform::anim::Animator> TrophyHeaderAnimator;
    platform::engine::Ref<AchievementsController> achievementsController;
    bool _wonGame = false;
    int totalTrophy = 0;
    int totalTrophyStrike = 0;
    int totalTokens = 0;
    int totalTokensDoubleToReceive = 0;
    int currentDoubleTokens = 0;
    static constexpr int tokensPoints = 50;
    int maxStrikes = 3;
    platform::engine::Ref<PointsExpPanel> pointsExpPanel;
    std::vector<platform::engine::Ref<EndSlotButton>> teamsSlots;
    platform::engine::Ref<EndGameTokenController> endGameTokenController;
    GameRoomManager* _gameRoomManager = nullptr;
    PlayerManager* _playerManager = nullptr;
    // The score display, hidden when the results open.
    platform::engine::Ref<BaseView> _gameUI;
    // Where the most valuable player's war cry comes from (none: no cry).
    platform::engine::Ref<VoiceService> voices;
    // The table's own touch areas (name plates, scenery): they sit under the results' buttons and
    // are switched off while the results are up, so a tap on a button opens nothing beneath it.
    std::vector<platform::engine::Ref<platform::ui::TapArea>> tableTouchAreas;
    // The in-match player card: closed when the results open, else it stays over them and takes
    // their taps.
    platform::engine::Ref<PlayerInfoGameView> playerInfo;
    bool calledOnce = false;
    // Raised once the match's settlement went to the records (its one update issued).
    platform::engine::Event<> OnSettled;
    std::string _winText = ResultsTexts::kWin;
    std::string _defeatText = ResultsTexts::kDefeat;
    int auxGamePuzzle = 0;
    bool retryingGame = false;

    // Seconds of the reveal's and the continue step's pauses, and the loss music's intro.
    static constexpr float kRevealStep = 1;
    static constexpr float kContinueWait = 2;
    static constexpr float kTokensWait = 1;
    static constexpr float kLossLoopDelay = 2;

    // Builds the screen under `parent` (a canvas object), hidden; it still needs Constructor.
    static EndGameView* Build(platform::engine::GameObject& parent);

    void Constructor(PlayerManager& playerManager, GameRoomManager& gameRoomManager);
    void StartEndGame(bool wonGame) override;
    void ClosePanel() { Hide(true); }

    void Awake() override;
    void OnDestroy() override;

    // The steps behind the buttons (public for the scene's input and tests).
    void ContinueGame();
    void RetryGame();
    void LeaveGame();

  protected:
    void CheckOpenPanel() override {}
    void CheckClosePanel() override {}

  private:
    void OnGameEnd();
    void SetTrophy();
    void SetTokens();
    void ConstructRadivuriri();
    // Each row of slots (the local team's, the rivals') centred on the screen with the slots it shows.
    void LayOutSlots();
    void CheckMissions();
    void DeliverRoomValue();
    void CheckAchievementsOnEnd();
    void ShowRetryButton();
    GameTeam LocalTeam() const;
    platform::engine::Routine ShowTrophies();
    platform::engine::Routine ContinueRoutine();

    std::vector<std::pair<platform::engine::Ref<platform::ui::Button>, platform::engine::Event<>::Token>>
        wired_;
    bool leaving_ = false;
};

}  // namespace Varnel::Games
