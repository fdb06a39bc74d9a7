#pragma once
#include <array>
#include <memory>

#include "match/engine/EngineEnums.h"
#include "match/rules/MatchEnums.h"
#include "table/controls/PlayerControlsBuilder.h"

namespace platform::engine {
class GameObject;
class World;
}  // namespace platform::engine
namespace platform::render {
class Camera;
class TextRenderer;
}  // namespace platform::render
namespace platform::ui {
class Button;
class Canvas;
}  // namespace platform::ui

namespace Varnel::Games {

class CardPool;
class EndGameView;
class GameUI;
class LoginGameAccountView;
class PlayerInfoGameView;
class ConfirmLeaveView;
class CustomizationServices;
class GameHistoricView;
class GameInteractionsView;
class GameManager;
class GameRoomManager;
class LevelVisuals;
class MatchManager;
class MatchSettingsView;
class MatchTable;
class NetTrucoPlayer;
class PlayerCardView;
class PlayerManager;
class PointsExpPanel;
class AchievementsController;
class TurnManager;
class TurnVisualManager;
class VoiceService;

struct TableConfig {
    TrucoMode mode = TrucoMode::PAULISTA_SUJO;
    int teamSize = 1;
    KindOfTutorial tutorial = KindOfTutorial::none;
    // The developer's buttons and views (the all-hands view, the log, the end-the-game buttons).
    bool developerViews = PlayerControlsBuilder::kDeveloperBuild;
    // A bot decides for the local seat (a run without anyone at the screen).
    bool autoplay = false;
};

// One client's visible match table: the engines and the four seats, the room and player managers,
// the table with its figures, deck, turned card and legend, the turn presentation, the local
// player's controls, the quick chat, the leave question and the settings. Build it once the client
// is in the room; the room manager sets the match up when the scene starts.
class TableScene {
  public:
    // Builds in `world`, which must be the current world.
    TableScene(platform::engine::World& world, const TableConfig& config);
    ~TableScene();
    int SeatCount() const { return config.teamSize > 1 ? 4 : 2; }

    platform::engine::World& world;
    TableConfig config;
    TurnManager* turn = nullptr;
    GameManager* game = nullptr;
    MatchManager* match = nullptr;
    PlayerManager* players = nullptr;
    GameRoomManager* room = nullptr;
    std::array<NetTrucoPlayer*, 4> seats{};
    MatchTable* table = nullptr;
    VoiceService* voices = nullptr;
    TurnVisualManager* visuals = nullptr;
    CardPool* pool = nullptr;
    LevelVisuals* levelVisuals = nullptr;
    PointsExpPanel* pointsExp = nullptr;
    AchievementsController* achievements = nullptr;
    GameUI* gameUI = nullptr;
    EndGameView* endGameView = nullptr;
    PlayerInfoGameView* playerInfo = nullptr;
    LoginGameAccountView* loginView = nullptr;
    platform::render::TextRenderer* legend = nullptr;
    platform::render::Camera* camera = nullptr;
    platform::ui::Canvas* canvas = nullptr;
    // Under the canvas, what the table shows on it: fitted into the safe area, above a banner.
    platform::engine::GameObject* screen = nullptr;
    PlayerControls controls;
    std::array<GameInteractionsView*, 2> interactions{};
    ConfirmLeaveView* leave = nullptr;
    MatchSettingsView* settings = nullptr;
    GameHistoricView* historic = nullptr;
    std::array<PlayerCardView*, 4> cardViews{};
    std::shared_ptr<CustomizationServices> customization;

  private:
    void BuildWorldTable(platform::engine::GameObject& root);
    void BuildScreens();
    void BuildScoreAndResults(platform::engine::GameObject& canvasObject);
    void BuildTutorial(platform::engine::GameObject& canvasObject);
    // The touch areas the table's panels switch off while they are open: the seats' and, once the
    // game starts, the scenery's.
    void ShareTableTouchAreas();
};

}  // namespace Varnel::Games
