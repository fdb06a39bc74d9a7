#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "framework/panels/BaseView.h"
#include "framework/services/AnalyticsEnums.h"
#include "match/net/PlayerExternalData.h"
#include "match/rules/MatchEnums.h"
#include "platform/engine/Event.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Routine.h"

namespace platform::anim {
class Animator;
}
namespace platform::engine {
class GameObject;
}
namespace platform::render {
class Sprite;
}
namespace platform::rooms {
class Room;
}
namespace platform::ui {
class Button;
class CanvasGroup;
class Image;
class Label;
}  // namespace platform::ui

namespace Varnel::Games {

class GameRoomManager;
class PlayerManager;
class PlayerSlotItem;
class PlayersSlotManager;

// The waiting room over the match table: the room's seats, the variant and a status line. On the
// master it runs the opponent search, seats fake bots, counts down and forces the start; the other
// clients follow the master through the room manager's events. It hides when the match starts.
class StartingGameView : public BaseView {
  public:
    static constexpr const char* SearchingPlayers = "BUSCANDO JOGADORES.";
    static constexpr const char* TextAllFound = "JOGADORES ENCONTRADOS.";
    static constexpr const char* TextTutorial = "INICIANDO TUTORIAL.";
    static constexpr const char* TextBoss = "INICIANDO PARTIDA EVENTO.";
    static constexpr const char* TextStarGame = "A PARTIDA COMEÇA EM {0}";
    // A private room is not listed in the lobby: its creator reads its name here to pass it on.
    static constexpr const char* TextRoomId = "ID: {0}";
    static constexpr const char* kStartTrigger = "StartGame";
    static constexpr const char* kStartFinishState = "StartGame_FINISH";
    static constexpr std::int32_t kBossId = 10000;
    // The start animation never keeps the table covered longer than this.
    static constexpr float kStartAnimationLimit = 3.0f;

    platform::engine::Ref<platform::ui::Label> _TimerText;
    platform::engine::Ref<platform::ui::Label> _TrucoModeText;
    platform::engine::Ref<platform::ui::Label> _RoomIDText;
    platform::engine::Ref<platform::ui::Image> _rightBackground;
    platform::engine::Ref<platform::ui::Image> _leftBackground;
    std::vector<platform::engine::Ref<platform::ui::Image>> _leftBackgroundEffects;
    std::vector<platform::engine::Ref<platform::ui::Image>> _rightBackgroundEffects;
    std::shared_ptr<platform::render::Sprite> redImageSprite;
    std::shared_ptr<platform::render::Sprite> blueImageSprite;
    platform::engine::Ref<platform::ui::Button> _forceStartButton;
    platform::engine::Ref<platform::ui::Button> _leaveButton;
    platform::engine::Ref<platform::anim::Animator> animStart;
    platform::engine::Ref<platform::ui::CanvasGroup> _slotsGroup;
    platform::engine::Ref<PlayersSlotManager> _slots;
    platform::engine::Color blueColor = platform::engine::Color::FromRgb(0x2F6FD8);
    platform::engine::Color redColor = platform::engine::Color::FromRgb(0xD83A2F);
    std::int32_t preStartSearchCoolDown = 15;
    std::int32_t startGameCountDown = 3;
    std::int32_t totalFakesCreated = 0;
    bool createBots = false;
    bool canChangeSlot = false;
    bool forcedPreStartOnce = false;
    bool forcedStartOnce = false;
    PlayerLobbyStatus playerLobbyStatus = PlayerLobbyStatus::WAITING;
    PlayerManager* _players = nullptr;

    // How leaving reaches the room service and the scene flow; empty ones use the current world's
    // room client and the hub's scene loader.
    std::function<void()> leaveRoom;
    std::function<void()> loadMenu;
    // Where the room's analytics go; empty: the hub's analytics.
    std::function<void(RoomLogValues)> logGameValues;

    // The view's tree under a UI parent, wired to the room manager and the player manager.
    static StartingGameView* Build(platform::engine::GameObject& parent, GameRoomManager& room,
                                   PlayerManager* players);

    void Constructor(GameRoomManager& room);

    void SetButtons(bool active);
    void CheckPlayButtons();
    void StartGameButton();
    void LeaveButton();
    void StartFakeLoadings();
    void AddFakeBot();
    void StartCountDown();
    void ChangeBGColors(GameTeam team);
    void OnClickSlot(PlayerSlotItem& slot);
    void OnMasterChanged();
    void OnGetSlotFailed() {}

    void OnPreSearchStart();
    void OnCountDownStared();
    void OnStartGame();
    void ChangePlayerData(const SeatTable& players);

    // The countdown's line for one number: the number in orange with a blank on either side.
    static std::string CountDownText(std::int32_t seconds);
    // The catalogue name of a rule variant, in capitals.
    static std::string TrucoModeName(TrucoMode mode);

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

  protected:
    void CheckOpenPanel() override;
    void CheckClosePanel() override;

  private:
    platform::engine::Routine PreSearchStartRoutine();
    platform::engine::Routine AddOfflineBots();
    platform::engine::Routine CountDown();
    platform::engine::Routine CallStartGame();
    void SetStatus(const std::string& text);
    void WriteGameStatus(PlayerLobbyStatus status);
    // "ID: " and the name of a private room; empty for any other.
    std::string RoomIdText();
    std::int32_t PlayerCount() const;
    std::int32_t MaxPlayers() const;
    bool RoomFull() const;
    void LogRoom(RoomLogValues value);

    // The room manager may go first when the scene is taken down.
    platform::engine::Ref<GameRoomManager> _gameRoomManager;
    platform::engine::Event<>::Token startToken_ = 0, countDownToken_ = 0, searchToken_ = 0,
                                     slotFailedToken_ = 0, masterToken_ = 0;
    platform::engine::Event<const SeatTable&>::Token seatToken_ = 0;
    platform::engine::Event<PlayerSlotItem&>::Token slotToken_ = 0;
    platform::engine::Event<>::Token forceToken_ = 0;
    platform::engine::Event<>::Token leaveToken_ = 0;
    bool leaving_ = false;
    platform::engine::RoutineHandle searchRoutine_;
};

}  // namespace Varnel::Games
