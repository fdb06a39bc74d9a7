/*
 * Answers, from a level's status, points and stamp, what the map, the level panel and the
 * objective panel show and which status comes next. Nothing here reads or writes the profile:
 * callers pass the record's values in and store what is decided. PuzzleTimerLeft supplies the
 * seconds that CheckPuzzleTime and OpenLevel take, and a completedNow outcome of
 * GetWorldMapProgress is where LevelsUnlockedBy applies. Stored statuses pass through SafeStatus
 * before they are ranked.
 */
#include "progression/worldmap/WorldMapRules.h"

#include <algorithm>

#include "playerdata/records/RecordWriter.h"

namespace worldmap {

using S = LevelStatus;
using L = LevelSelected;

namespace {
// The rules compare statuses by number, so they rest on the enum's order from locked to
// allCompleted; reordering it would change what counts as open or completed.
int Rank(S s) {
    return static_cast<int>(s);
}
}  // namespace

LevelStatus SafeStatus(LevelStatus status) {
    const int v = Rank(status);
    return v >= Rank(S::locked) && v <= Rank(S::allCompleted) ? status : S::locked;
}

bool IsTrophyLevel(LevelSelected level) {
    const int v = static_cast<int>(level);
    return v >= 1 && v < static_cast<int>(L::levelPuzzle100);
}

bool IsPuzzleLevel(LevelSelected level) {
    const int v = static_cast<int>(level);
    return v >= static_cast<int>(L::levelPuzzle100) && v <= static_cast<int>(L::levelPuzzle190);
}

TrophyButtonState TrophyButton(LevelSelected level, LevelStatus stored, int index) {
    TrophyButtonState b;
    b.status = SafeStatus(stored);
    // The early return keeps the marker off and the sprite grey although the status is already
    // available. The golden sprite comes with a later refresh, once available is stored.
    if (b.status == S::locked && level == L::level1) {
        b.status = S::available;
        b.storeAvailable = true;
        b.sprite = MapSprite::grey;
        return b;
    }
    switch (b.status) {
        case S::locked:
            b.sprite = MapSprite::grey;
            break;
        case S::canUnlock:
        case S::available:
        case S::completed:
            b.sprite = MapSprite::golden;
            b.marker = true;
            break;
        case S::gamePuzzleCompleted:
            b.sprite = MapSprite::golden;
            break;
        case S::allCompleted:
            b.sprite = MapSprite::green;
            break;
    }
    // Leaving out button 0 makes the count usable as an index: with buttons 0 to 2 completed the
    // count is 2, and MapScrollX then picks buttonX[2].
    b.counted = Rank(b.status) >= Rank(S::completed) && index != 0;
    return b;
}

WorldMapRoadDef MapEntry(LevelSelected level) {
    // Two enums named LevelSelected meet here, and the cast goes through int, so a level needs the
    // same number in both.
    return VNGameController::GetWorldMapData(
        static_cast<VNGameController::LevelSelected>(static_cast<int>(level)));
}

MapSprite PuzzleButtonSprite(LevelStatus status) {
    switch (SafeStatus(status)) {
        case S::locked:
            return MapSprite::grey;
        case S::gamePuzzleCompleted:
            return MapSprite::purple;
        case S::allCompleted:
            return MapSprite::green;
        default:
            return MapSprite::golden;
    }
}

float MapScrollX(const std::vector<float>& buttonX, int completedCount) {
    // The empty case must return first: the upper bound below would be -1, under the lower bound,
    // which std::clamp doesn't allow. For x values 10, 120 and 250 a count of 9 is cut to index 2
    // and gives 50.
    if (buttonX.empty()) return 300.0f;
    const auto i =
        static_cast<std::size_t>(std::clamp(completedCount, 0, static_cast<int>(buttonX.size()) - 1));
    return 300.0f - buttonX[i];
}

std::int64_t PuzzleTimerLeft(LevelStatus status, std::int64_t lastPlayedTicks, std::int64_t nowTicks) {
    // A negative stamp counts as 0. Outside gamePuzzleCompleted the stamp itself is the end, so
    // time is left only if it lies ahead of the clock.
    std::int64_t end = std::max<std::int64_t>(lastPlayedTicks, 0);
    if (status == S::gamePuzzleCompleted) end += kPuzzleCooldownSeconds * RecordWriter::kTicksPerSecond;
    // Division truncates toward zero, as the countdown shows whole seconds.
    return (end - nowTicks) / RecordWriter::kTicksPerSecond;
}

PuzzleCheck CheckPuzzleTime(LevelSelected level, LevelStatus status, bool full, std::int64_t timerLeft) {
    PuzzleCheck c;
    status = SafeStatus(status);
    // Tested before the clock, so a level whose last piece came with the collect closes at once
    // and doesn't wait out its cooldown.
    if (full && Rank(status) >= Rank(S::completed)) {
        c.action = PuzzleCheck::Action::allCompleted;
        c.next = S::allCompleted;
        return c;
    }
    // Before its price and objective are done a level is never closed: no clock, the panel refreshed.
    if (Rank(status) <= Rank(S::available)) {
        c.mayReopenPanel = true;
        return c;
    }
    if (timerLeft > 0) {
        c.action = PuzzleCheck::Action::clockRuns;
        return c;
    }
    if (status == S::gamePuzzleCompleted) {
        c.action = PuzzleCheck::Action::cooldownOver;
        // A trophy level goes back to completed, where one win is enough for the next offer. A
        // puzzle level returns to available, so its next win can offer character pieces again.
        c.next = IsTrophyLevel(level) ? S::completed : S::available;
        return c;
    }
    c.mayReopenPanel = true;
    return c;
}

LevelPanel OpenLevel(LevelSelected level, LevelStatus status, std::int32_t points, std::int64_t timerLeft,
                     const WorldMapRoadDef& def, std::int32_t trophies) {
    LevelPanel p;
    status = SafeStatus(status);
    const bool cooldown = status == S::gamePuzzleCompleted;
    p.header = "FASE " + std::to_string(static_cast<int>(level));
    p.trophies = trophies;
    // The table's objective is the target of an available trophy level; in its other statuses a
    // single win is, while a puzzle level keeps the table's amount.
    std::int32_t objective = def.objectiveAmount;
    if (IsTrophyLevel(level) && status == S::available) {
        p.objectiveText = "GANHE " + std::to_string(objective) + " TROFÉUS";
    } else {
        p.objectiveText = "VENÇA A PARTIDA";
        if (IsTrophyLevel(level)) objective = 1;
    }
    p.objectivePanel = cooldown || status == S::available || status == S::completed;
    const bool open = status == S::available || status == S::completed;
    p.rewardPuzzle = def.levelMission == LevelMission::puzzles && open;
    p.rewardPuzzleLevel = def.levelMission == LevelMission::trophy && status == S::completed;
    // A cooldown hides the button even at 0 seconds left, until the status has moved on through
    // CheckPuzzleTime.
    p.playButton = Rank(status) >= Rank(S::available) && timerLeft <= 0 && !cooldown;
    p.sidePanels = Rank(status) > Rank(S::canUnlock);
    p.buyPanel = status == S::canUnlock;
    p.lockedPanel = Rank(status) <= Rank(S::canUnlock);
    p.unlockedPanel = Rank(status) > Rank(S::canUnlock) && !cooldown;
    p.sliderMax = objective;
    // The upper bound is held at 0 or more so that std::clamp gets a valid range. With an
    // objective of 50, 70 points show as 50/50, and a cooldown shows a full bar whatever the
    // points.
    p.sliderValue = cooldown ? objective : std::clamp(points, 0, std::max(objective, 0));
    p.sliderText = std::to_string(p.sliderValue) + "/" + std::to_string(p.sliderMax);
    p.cooldownPanel = cooldown;
    p.priceText = def.priceToUnlock == 0 ? "FREE" : std::to_string(def.priceToUnlock);
    return p;
}

// The trophy levels form a chain up to level21, and eight of them also open a puzzle level. Puzzle
// levels themselves fall to the default and open nothing.
std::vector<LevelSelected> LevelsUnlockedBy(LevelSelected completed) {
    switch (completed) {
        case L::level1:
            return {L::level2, L::levelPuzzle120};
        case L::level2:
            return {L::level3};
        case L::level3:
            return {L::level4};
        case L::level4:
            return {L::level5};
        case L::level5:
            return {L::level6, L::levelPuzzle130};
        case L::level6:
            return {L::level7};
        case L::level7:
            return {L::level8};
        case L::level8:
            return {L::level9, L::levelPuzzle140};
        case L::level9:
            return {L::level10};
        case L::level10:
            return {L::level11, L::levelPuzzle150};
        case L::level11:
            return {L::level12};
        case L::level12:
            return {L::level13};
        case L::level13:
            return {L::level14, L::levelPuzzle160};
        case L::level14:
            return {L::level15};
        case L::level15:
            return {L::level16, L::levelPuzzle170};
        case L::level16:
            return {L::level17};
        case L::level17:
            return {L::level18, L::levelPuzzle180};
        case L::level18:
            return {L::level19};
        case L::level19:
            return {L::level20, L::levelPuzzle190};
        case L::level20:
            return {L::level21};
        default:
            return {};
    }
}

int PlayGamePuzzleValue(LevelSelected level, LevelStatus status) {
    return IsPuzzleLevel(level) || SafeStatus(status) == S::completed ? 1 : 0;
}

ObjectiveCheck GetWorldMapProgress(LevelSelected level, LevelStatus status, std::int32_t points,
                                   const WorldMapRoadDef& def, bool checkedOnce, bool buttonClick,
                                   bool tableComplete, bool characterKnown) {
    ObjectiveCheck c;
    if (checkedOnce && !buttonClick) return c;
    status = SafeStatus(status);
    const bool done = status == S::completed || status == S::gamePuzzleCompleted;
    // After the first completion one point is enough: a level with an objective of 50 passes with
    // 1 once completed, but needs 50 while available.
    const std::int32_t target = done ? 1 : def.objectiveAmount;
    // A level missing from the map (target 0) has no objective to reach.
    if (target <= 0 || points < target) return c;
    const bool trophy = IsTrophyLevel(level);
    if (status == S::available) {
        c.outcome = ObjectiveCheck::Outcome::completedNow;
        // Without its character a puzzle level still reports completedNow, only with no pieces and
        // no puzzle panel.
        c.characterPieces = IsPuzzleLevel(level) && characterKnown;
        c.description = trophy ? "OBJETIVO CONCLUÍDO,  AGORA VOCE PODE PROSSEGUIR NO MAPA"
                               : "OBJETIVO CONCLUÍDO,  ESCOLHA SUA RECOMPENSA!";
        c.bottomLevelPanel = trophy;
        c.bottomPuzzlePanel = c.characterPieces;
        if (trophy) {
            c.header = "FASE " + std::to_string(static_cast<int>(level));
            c.goal = "GANHE " + std::to_string(def.objectiveAmount) + " TROFÉUS";
        } else {
            c.header = "FASE - PONTOS DE TRUQUEIRO";
            c.goal = "VENÇA A PARTIDA";
        }
        return c;
    }
    // Cooling, locked and canUnlock levels with enough points end here. So does a click, which
    // means table pieces are offered after a match and not for opening the level from the map.
    if (tableComplete || buttonClick || status != S::completed) return c;
    c.outcome = ObjectiveCheck::Outcome::tablePieces;
    c.description = "OBJETIVO CONCLUÍDO,  ESCOLHA SUA RECOMPENSA!";
    c.bottomLevelPanel = true;
    c.bottomPuzzlePanel = true;
    c.header = "FASE - PONTOS DE FASE";
    c.goal = "VENÇA A PARTIDA";
    return c;
}

}  // namespace worldmap
