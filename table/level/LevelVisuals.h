#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "match/rules/MatchEnums.h"
#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Routine.h"
#include "table/score/LevelController.h"

namespace platform::engine {
class GameObject;
}
namespace platform::render {
class Camera;
class SpriteRenderer;
}  // namespace platform::render

namespace Varnel::Games {

class CustomizationServices;
class GameRoomManager;
class NetTrucoPlayer;
class VoiceService;

// Dresses the match scene: keeps the seated figures out of sight and silent until the game starts,
// then opens the scenery of the match's level under the reference object, with its lights (off in a
// blackout match) and its turn markers hidden. Also repaints the table's face-down cards in the
// equipped back and plays the broken-screen effect with the crowd wave.
class LevelVisuals : public platform::engine::Component {
  public:
    // Set in the scene.
    std::vector<platform::engine::Ref<platform::render::SpriteRenderer>> _tableCards;
    platform::engine::Ref<platform::render::SpriteRenderer> _brokenScreen;
    platform::engine::Ref<platform::render::Camera> _camera;
    platform::engine::Ref<platform::engine::GameObject> _referenceLevel;
    // May be absent.
    platform::engine::Ref<platform::engine::GameObject> _blackOutLayout;
    std::vector<platform::engine::Ref<platform::engine::GameObject>> _crowdObjs;

    // Builds the component with its overlay, blackout layout, crowd pieces and reference object
    // under `parent`; the scene then calls Constructor and adds its face-down cards.
    static LevelVisuals* Build(platform::engine::GameObject& parent, platform::render::Camera* camera);

    void Constructor(GameRoomManager& roomManager, VoiceService& voices,
                     CustomizationServices& customization);

    // The world-map level an automatic room (or a world-map play) opens, and the world-map play flag.
    // Until a world-map level is chosen every room opens its own "GameLevel".
    void SetWorldMapChoice(GameLevel level, bool forceMyMap) {
        worldMapLevel_ = level;
        forceMyMap_ = forceMyMap;
    }
    // The match's setup: only a world-map play or the online map choice hands the selected level on,
    // so a quick match keeps its room's scenery.
    void TakeWorldMapChoice(bool playingMap, bool forceMyMap, GameLevel level) {
        if (playingMap || forceMyMap) SetWorldMapChoice(level, forceMyMap);
    }

    // The controller at the root of the opened scenery; none before the game starts.
    LevelController* OpenedLevel() const { return _openedLevel.Get(); }
    GameLevel Stage() const { return _stage; }
    bool LevelAlready() const { return levelAlready; }

    void UpdateVisuals();
    void HidePlayers();
    void ShowPlayers();
    void CheckGameMode(LevelController& level);
    void CreateLevel();
    // Cracks the screen for a strong card of `player`; the crowd wave joins when he is on the
    // local player's team.
    void BrokenScreen(NetTrucoPlayer* player, NetTrucoPlayer* localPlayer);
    void ShowCrowd();

    // The scenery resource of a level: "Levels/level-" and the level's name in lower case.
    static std::string LevelResource(GameLevel level);
    // The "Player" layer's bit.
    static std::uint32_t PlayerLayer();

    void Awake() override;
    void OnDestroy() override;

  private:
    platform::engine::Routine BrokenScreenRoutine(bool localTeam);
    platform::engine::Routine TrucoAnim();
    GameLevel ChosenLevel() const;

    GameLevel _stage = GameLevel::NONE;
    platform::engine::Ref<LevelController> _openedLevel;
    platform::engine::Ref<LevelController> levelController;
    platform::engine::Ref<GameRoomManager> _roomManager;
    platform::engine::Ref<VoiceService> _voices;
    // Used when it is handed over and from its own update event, so always while it is alive.
    CustomizationServices* _customization = nullptr;
    platform::engine::Event<>::Token showToken_ = 0, createToken_ = 0;
    bool levelAlready = false;
    std::optional<GameLevel> worldMapLevel_;
    bool forceMyMap_ = false;
};

}  // namespace Varnel::Games
