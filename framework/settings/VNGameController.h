#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "framework/hub/IGameEvents.h"
#include "platform/engine/Component.h"
#include "platform/engine/Enum.h"
#include "platform/engine/Random.h"

namespace platform::render {
class Texture;
}

// What a world-map level asks of the player.
VN_ENUM(LevelMission, std::int32_t, none = 0, trophy = 1, boss = 2, puzzles = 3)

struct WorldMapRoadDef;

// The hub's game-controller service: the device-local settings, kept in the world's preferences, and the
// fixed game rules of the meta-game (trophy points of a match, the world-map levels, seasonal events) with
// the flags that carry a menu choice into the match.
class VNGameController : public platform::engine::Component {
  public:
    // The record layer's level ids and table sceneries, by value: the records store these numbers, and
    // framework code cannot include the layers that name them.
    VN_ENUM_IN_CLASS(LevelSelected, std::int32_t, none = 0, level1 = 1, level2 = 2, level3 = 3, level4 = 4,
                     level5 = 5, level6 = 6, level7 = 7, level8 = 8, level9 = 9, level10 = 10, level11 = 11,
                     level12 = 12, level13 = 13, level14 = 14, level15 = 15, level16 = 16, level17 = 17,
                     level18 = 18, level19 = 19, level20 = 20, level21 = 21, levelPuzzle100 = 10100,
                     levelPuzzle120 = 10120, levelPuzzle130 = 10130, levelPuzzle140 = 10140,
                     levelPuzzle150 = 10150, levelPuzzle160 = 10160, levelPuzzle170 = 10170,
                     levelPuzzle180 = 10180, levelPuzzle190 = 10190, levelBoss1 = 20000, levelBoss2 = 20001,
                     levelBoss3 = 20002, levelBoss4 = 20003, levelBoss5 = 20004, levelBoss6 = 20005,
                     levelBoss7 = 20006, levelBoss8 = 20007, levelBoss9 = 20008)
    VN_ENUM_IN_CLASS(GameLevel, std::int16_t, NONE = 0, SALLOON = 1, BAR = 2, HOME = 3, SCHOOL = 4, PARK = 5,
                     CIRCUS = 6, FACADE = 7, BALCONY = 8, STADIUM = 9, OCTAGON = 10, SLUM = 11,
                     GRASSFIELD = 12, FLOREST = 13, BEACH = 14, OCEAN = 15, DESERT = 16, DARKFLOREST = 17,
                     DUNGEON = 18, LABORATORY = 19, MATRIX = 20, MOON = 21)

    static constexpr const char* kMusicVolume = "MusicVolume";
    static constexpr const char* kSoundVolume = "SoundVolume";
    static constexpr const char* kVoiceVolume = "VoiceVolume";
    static constexpr const char* kGamePush = "GamePush";
    static constexpr const char* kGameVibration = "GameVibration";
    static constexpr const char* kRoomInvite = "RoomInvite";
    static constexpr float kDefaultVolume = 0.5f;

    // The stored volume; a missing one is stored as 0.5 first.
    float GetMusic();
    float GetSound();
    float GetVoice();
    void SetMusic(float value);
    void SetSound(float value);
    void SetVoice(float value);

    // On exactly when the stored switch is 1.
    bool GetPush() const;
    bool GetVibration() const;
    // As the others, but a missing switch is stored as on first.
    bool GetRoomInvite();
    void SetPush(bool on);
    void SetVibration(bool on);
    void SetRoomInvite(bool on);

    // 1 while the match started from the world map (or the castle) has not delivered its trophies yet.
    static constexpr const char* kPlayingWorldmap = "playingWorldmap";

    // A won tutorial match while that variant's tutorial is not done yet.
    std::int32_t tutorialTrophyPoints = 9;
    // The last screen capture (ScreenShot); nothing reads it yet.
    std::shared_ptr<platform::render::Texture> gameScreenshoot;
    // In memory only. While set, the table opens the selected map level's scenery in any room.
    bool forceMyMap = false;
    // In memory only: the running match is a castle-event match.
    bool castleEvent = false;

    // Trophy points of a won match, by the player's trophies (TrophyRoadData.Points), MainConfig and the
    // tutorial flags: a tutorial pays only until its variant is done, a map level 1..10099 pays 8.
    std::int32_t GetGameTrophyPoints(LevelSelected levelSelected) const;
    std::int32_t GetGameBlackoutPoints() const;
    std::int32_t GetGameBossPoints() const { return 10; }
    // The (negative) change of a lost match.
    std::int32_t GetGameLossTrophyPoints() const;

    // The level's entry of the world map; all zeros for any id outside it.
    static WorldMapRoadDef GetWorldMapData(LevelSelected levelSelected);
    // The scenery of the selected map level (MainConfig.LevelSelected); without one a table from 1 to 20.
    GameLevel GetLevel();

    // Whether the seasonal event runs now, by the server's date.
    bool GetGameEvent(GameEvents _event) const;

    void SetPlayingMap(bool active);
    // Only a stored 1 is on.
    bool GetPlayingMap() const;

    void Awake() override;
    void OnDestroy() override;

  private:
    float GetVolume(const char* key);
    bool GetSwitch(const char* key) const;
    void SetSwitch(const char* key, bool on);

    // Cosmetic draws (the fallback table); never the draws of a match.
    platform::engine::Random levelRandom_;
};

// One world-map level: its table scenery, what it asks, how much of it, and its price in coins (0 free).
struct WorldMapRoadDef {
    VNGameController::GameLevel gameLevel = VNGameController::GameLevel::NONE;
    LevelMission levelMission = LevelMission::none;
    std::int32_t objectiveAmount = 0;
    std::int32_t priceToUnlock = 0;

    bool operator==(const WorldMapRoadDef&) const = default;
};
