#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "framework/settings/VNGameController.h"
#include "playerdata/records/RecordEnums.h"

// The world map's rules as plain functions over a level's record and its map entry, so the map
// buttons, the level panel and the objective panel read one answer each.
namespace worldmap {

// Five minutes of cooldown after a level's puzzle reward was collected.
inline constexpr std::int64_t kPuzzleCooldownSeconds = 5 * 60;
inline constexpr std::int32_t kSkipCooldownBeans = 5;

// A stored status outside the enum reads locked, so a damaged record never opens a level.
LevelStatus SafeStatus(LevelStatus status);

// Trophy levels are below the first puzzle level.
bool IsTrophyLevel(LevelSelected level);
// The character puzzle levels, whose pieces go to character `level - 10000`.
bool IsPuzzleLevel(LevelSelected level);

// The map table's entry of a level (all zeros off the map).
WorldMapRoadDef MapEntry(LevelSelected level);

enum class MapSprite { grey, golden, green, purple };

// The refresh of one trophy-level button: the record's status moved on (level1 never stays locked),
// the button's sprite and whether the position marker moves onto it.
struct TrophyButtonState {
    LevelStatus status = LevelStatus::locked;
    bool storeAvailable = false;  // level1 read locked: stored available with its points reset
    MapSprite sprite = MapSprite::grey;
    bool marker = false;   // the marker ends on the last such button
    bool counted = false;  // completed or beyond, not the first button
};
TrophyButtonState TrophyButton(LevelSelected level, LevelStatus stored, int index);
MapSprite PuzzleButtonSprite(LevelStatus status);
// The map's scroll: 300 minus the x of the button at the completed count (clamped to the buttons).
float MapScrollX(const std::vector<float>& buttonX, int completedCount);

// Whole seconds to the end of the level's cooldown (negative when past), from the record's stamp.
std::int64_t PuzzleTimerLeft(LevelStatus status, std::int64_t lastPlayedTicks, std::int64_t nowTicks);

// What one cooldown and piece check decides for a level.
struct PuzzleCheck {
    enum class Action {
        none,          // nothing stored; the status's name shows
        allCompleted,  // every piece owned: stored allCompleted, points kept, "FASE COMPLETA."
        clockRuns,     // the cooldown runs: count down each frame
        cooldownOver,  // stored `next` with points reset, then checked again
    };
    Action action = Action::none;
    LevelStatus next = LevelStatus::locked;
    bool mayReopenPanel = false;  // a panel showing the level opens again with the new state
};
// `full`: the level's pieces are all owned (the table's for trophy levels, the character's otherwise).
// allCompleted comes only from completed or beyond, so a level is never closed before its price and
// objective are done.
PuzzleCheck CheckPuzzleTime(LevelSelected level, LevelStatus status, bool full, std::int64_t timerLeft);

// What the level panel shows for a level.
struct LevelPanel {
    std::string header;         // "FASE 3"
    std::string objectiveText;  // "GANHE {0} TROFÉUS" or "VENÇA A PARTIDA"
    std::int32_t trophies = 0;
    bool objectivePanel = false;
    bool rewardPuzzle = false;       // character pieces of a puzzle level
    bool rewardPuzzleLevel = false;  // the table's pieces of a completed trophy level
    bool playButton = false;
    bool sidePanels = false;  // left and right panels: above canUnlock
    bool buyPanel = false;    // canUnlock
    bool lockedPanel = false;
    bool unlockedPanel = false;
    bool cooldownPanel = false;  // the time panel and its buy button
    std::int32_t sliderMax = 0;
    std::int32_t sliderValue = 0;
    std::string sliderText;  // "35/50"
    std::string priceText;   // the price, or "FREE"
};
LevelPanel OpenLevel(LevelSelected level, LevelStatus status, std::int32_t points, std::int64_t timerLeft,
                     const WorldMapRoadDef& def, std::int32_t trophies);

// The levels a completed level makes unlockable, in order; none outside level1..level20.
std::vector<LevelSelected> LevelsUnlockedBy(LevelSelected completed);

// "PlayGamePuzzle": 1 for a puzzle level or a completed level.
int PlayGamePuzzleValue(LevelSelected level, LevelStatus status);

// What the objective check offers for a level after a match or on opening it.
struct ObjectiveCheck {
    enum class Outcome {
        none,          // the panel does not open
        completedNow,  // the objective was reached now: store completed and unlock the next levels
        tablePieces,   // a completed trophy level won again: table pieces are offered
    };
    Outcome outcome = Outcome::none;
    bool characterPieces = false;  // the first completion of a puzzle level offers its character's pieces
    std::string description;
    std::string header;
    std::string goal;
    bool bottomLevelPanel = false;
    bool bottomPuzzlePanel = false;
};
// `characterKnown`: the puzzle level's character is in the catalogue (only then are its pieces offered).
ObjectiveCheck GetWorldMapProgress(LevelSelected level, LevelStatus status, std::int32_t points,
                                   const WorldMapRoadDef& def, bool checkedOnce, bool buttonClick,
                                   bool tableComplete, bool characterKnown);

}  // namespace worldmap
