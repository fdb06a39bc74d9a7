#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "framework/panels/BaseView.h"
#include "match/engine/GameRoomManager.h"
#include "match/engine/MatchManager.h"
#include "match/engine/PlayerManager.h"
#include "match/engine/TurnManager.h"
#include "match/rules/MatchEnums.h"
#include "platform/engine/Event.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Routine.h"
#include "platform/ui/Label.h"
#include "table/score/AchievementsController.h"
#include "table/score/BulletPoints.h"
#include "table/score/GameTimerController.h"
#include "table/score/IScoreTally.h"
#include "table/score/PointsPanel.h"
#include "table/score/ScoreTexts.h"

namespace Varnel::Games {

class GameManager;

// The match's score display: both game scores counted up, the value of the hand in play with its
// bean markers, the round bullets, the game bullets of a best-of-three room, the match clock and a
// short banner with the result of each round, hand and game. It keeps the last scores where the
// bot reads them and hands the end of the match to the results screen.
class GameUI : public BaseView {
  public:
    // How long the result banner stays up.
    static constexpr float kBannerSeconds = 2.0f;

    platform::engine::Ref<platform::ui::Label> _turnPointsText;
    std::vector<platform::engine::Ref<platform::engine::GameObject>> _turnBeansPoints;
    platform::engine::Ref<PointsPanel> _team1Points;
    platform::engine::Ref<PointsPanel> _team2Points;
    platform::engine::Ref<BulletPoints> _roundPoints;
    platform::engine::Ref<BulletPoints> _gamePoints;
    IScoreTally* _pointsExp = nullptr;
    IEndGameView* statisticsPanel = nullptr;
    IEndGameView* endGameView = nullptr;
    platform::engine::Ref<GameTimerController> gameTimerController;
    platform::engine::Ref<AchievementsController> achievementsController;
    // The result banner over the table: its text and the plate that shows and hides with it.
    platform::engine::Ref<platform::ui::Label> _resultBanner;
    platform::engine::Ref<platform::engine::GameObject> _resultBannerPanel;

    std::string _roundEndMessage = ScoreTexts::kRoundEnd;
    std::string _roundDrawMessage = ScoreTexts::kRoundDraw;
    std::string _turnEndMessage = ScoreTexts::kTurnEnd;
    std::string _turnDrawMessage = ScoreTexts::kTurnDraw;
    std::string _gameEndMessage = ScoreTexts::kGameEnd;
    std::string _myTeam = ScoreTexts::kMyTeam;
    std::string _rivalTeam = ScoreTexts::kRivalTeam;

    int tento = 1;
    int lastPoint01 = 0;
    int lastPoint02 = 0;

    // Builds the display's objects under `parent` (a canvas object) with its placeholder art; the
    // returned view still needs its Constructor.
    static GameUI* Build(platform::engine::GameObject& parent);

    void Constructor(GameRoomManager& roomManager, PlayerManager& playerManager, MatchManager& matchManager);

    GameTeam GetPlayerTeam() const;
    int GetTeamPoins(GameTeam team) const;
    IScoreTally* GetPointsExp() const { return _pointsExp; }
    // The text last put on the banner (empty before the first result).
    const std::string& LastResultMessage() const { return lastMessage_; }

    // The room manager's game start (public: a client seated in a running match starts here too).
    void GameStarted();
    void OnGameFinish(GameTeam team);

    void OnDestroy() override;

  protected:
    void CheckOpenPanel() override {}
    void CheckClosePanel() override {}

  private:
    void UpdateTurnPoints(TurnPoints points);
    void UpdatePoints(int team1, int team2);
    void GameComplete(GameTeam winner);
    void BeforeStartGame();
    void TurnStarted(const TurnManager::Seats&, const std::vector<CardData>&, NetTrucoPlayer*, GameTeam);
    void RoundFinished(GameTeam team, int round);
    void TurnFinished(GameTeam team, TurnPoints points);
    void PreFinishMatch(GameTeam winner);
    platform::engine::Routine PreFinishRoutine(GameTeam winner);
    void ShowResult(const std::string& text);
    void SetBanner(bool shown);
    std::string TeamName(GameTeam team) const;
    TrucoMode RoomMode() const;
    void Unsubscribe();

    GameRoomManager* _roomManager = nullptr;
    MatchManager* _matchManager = nullptr;
    GameManager* _gameManager = nullptr;
    TurnManager* _turnManager = nullptr;
    PlayerManager* _playerManager = nullptr;
    // The scene's two panels: the first always shows the local team.
    platform::engine::Ref<PointsPanel> localPanel_;
    platform::engine::Ref<PointsPanel> rivalPanel_;
    bool gameSubscribed_ = false;
    int gamesShown_ = 0;
    std::vector<std::function<void()>> unsubscribe_;
    std::string lastMessage_;
    std::uint64_t bannerHide_ = 0;
};

}  // namespace Varnel::Games
