/*
 * Runs the map rules over tables of cases and compares the returned values field by field. No
 * profile, clock or service is involved: status, points, seconds left and map entries go in as
 * plain values, so a row describes its whole input. SCOPED_TRACE puts the row's name or level into
 * a failure message. Many rows sit at the border of a rule, such as 49 and 50 points for an
 * objective of 50, or 0 and 1 seconds of cooldown.
 */
#include "progression/worldmap/WorldMapRules.h"

#include <gtest/gtest.h>

namespace {
using namespace worldmap;
using S = LevelStatus;
using L = LevelSelected;
using A = PuzzleCheck::Action;

// A complete table wins over a running clock, so the cooling level with 100 seconds left still
// closes, but from available down it changes nothing. At 0 seconds the cooldown is over, at 1 it
// still runs. A cooled trophy level returns to completed; the puzzle level and levelBoss1, which
// isn't a trophy level, return to available.
TEST(WorldMapRulesTest, CheckPuzzleTimeByStatusPiecesAndCooldown) {
    struct Case {
        const char* name;
        L level;
        S status;
        bool full;
        std::int64_t timerLeft;
        A action;
        S next;
        bool reopen;
    } cases[] = {
        // A complete table never closes a level before its price and objective are done.
        {"locked, table complete", L::level3, S::locked, true, -5, A::none, S::locked, true},
        {"canUnlock, table complete", L::level3, S::canUnlock, true, -5, A::none, S::locked, true},
        {"available, table complete", L::level3, S::available, true, -5, A::none, S::locked, true},
        {"level2 locked, table complete", L::level2, S::locked, true, -5, A::none, S::locked, true},
        {"level2 available, table complete", L::level2, S::available, true, 0, A::none, S::locked, true},
        {"completed, table complete", L::level3, S::completed, true, -5, A::allCompleted, S::allCompleted,
         false},
        {"level2 completed, table complete", L::level2, S::completed, true, -5, A::allCompleted,
         S::allCompleted, false},
        {"cooling, table complete", L::level3, S::gamePuzzleCompleted, true, 100, A::allCompleted,
         S::allCompleted, false},
        {"cooling trophy level", L::level3, S::gamePuzzleCompleted, false, 100, A::clockRuns, S::locked,
         false},
        {"cooled trophy level", L::level3, S::gamePuzzleCompleted, false, 0, A::cooldownOver, S::completed,
         false},
        {"cooled puzzle level", L::levelPuzzle150, S::gamePuzzleCompleted, false, -1, A::cooldownOver,
         S::available, false},
        {"cooled boss level", L::levelBoss1, S::gamePuzzleCompleted, false, -1, A::cooldownOver, S::available,
         false},
        {"cooling puzzle level", L::levelPuzzle150, S::gamePuzzleCompleted, false, 1, A::clockRuns, S::locked,
         false},
        {"completed, pieces missing", L::level3, S::completed, false, -5, A::none, S::locked, true},
        {"completed within five minutes", L::level3, S::completed, false, 30, A::clockRuns, S::locked, false},
        {"damaged status reads locked", L::level3, static_cast<S>(42), true, -5, A::none, S::locked, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const PuzzleCheck r = CheckPuzzleTime(c.level, c.status, c.full, c.timerLeft);
        EXPECT_EQ(r.action, c.action);
        // `next` carries a decision only for these two actions. For the others it keeps its
        // default and there is nothing to store, so it isn't compared.
        if (r.action == A::allCompleted || r.action == A::cooldownOver) {
            EXPECT_EQ(r.next, c.next);
        }
        // The panel may reopen exactly in the rows whose action is none; a running clock, a closed
        // level and a finished cooldown leave the flag false.
        EXPECT_EQ(r.mayReopenPanel, c.reopen);
    }
}

// The collect at second 1000 puts the end at 1300, so second 1060 leaves 240 and 1400 leaves -100.
// At 1299.5 half a second is left and truncates to 0, which CheckPuzzleTime already takes as over.
// The stamp of -50 seconds gives 300, where using it as it stands would give 250.
TEST(WorldMapRulesTest, TimerLeftCountsFiveMinutesFromTheCollectStamp) {
    // Ticks per second; it has to equal RecordWriter::kTicksPerSecond for the expected seconds to
    // come out.
    constexpr std::int64_t sec = 10'000'000;
    struct Case {
        const char* name;
        S status;
        std::int64_t last, now, left;
    } cases[] = {
        {"just collected", S::gamePuzzleCompleted, 1000 * sec, 1000 * sec, 300},
        {"a minute later", S::gamePuzzleCompleted, 1000 * sec, 1060 * sec, 240},
        {"part of a second truncates", S::gamePuzzleCompleted, 1000 * sec, 1299 * sec + sec / 2, 0},
        {"over", S::gamePuzzleCompleted, 1000 * sec, 1400 * sec, -100},
        {"no cooldown outside it", S::completed, 1000 * sec, 1000 * sec, 0},
        {"negative stamp reads 0", S::gamePuzzleCompleted, -50 * sec, 0, 300},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PuzzleTimerLeft(c.status, c.last, c.now), c.left);
    }
}

// Marker and count are separate: a cooling level is counted but doesn't take the marker, while
// canUnlock and available take the marker and aren't counted. A completed level1 at index 0 isn't
// counted either. The opened level1 reports its new status while its sprite is still grey.
TEST(WorldMapRulesTest, MapButtonsBySpriteMarkerAndCount) {
    struct Case {
        const char* name;
        L level;
        S stored;
        int index;
        S status;
        bool storeAvailable;
        MapSprite sprite;
        bool marker, counted;
    } cases[] = {
        {"level1 read locked opens", L::level1, S::locked, 0, S::available, true, MapSprite::grey, false,
         false},
        {"locked", L::level4, S::locked, 3, S::locked, false, MapSprite::grey, false, false},
        {"canUnlock", L::level4, S::canUnlock, 3, S::canUnlock, false, MapSprite::golden, true, false},
        {"available", L::level4, S::available, 3, S::available, false, MapSprite::golden, true, false},
        {"completed", L::level4, S::completed, 3, S::completed, false, MapSprite::golden, true, true},
        {"first button completed is not counted", L::level1, S::completed, 0, S::completed, false,
         MapSprite::golden, true, false},
        {"cooling", L::level4, S::gamePuzzleCompleted, 3, S::gamePuzzleCompleted, false, MapSprite::golden,
         false, true},
        {"all completed", L::level4, S::allCompleted, 3, S::allCompleted, false, MapSprite::green, false,
         true},
        {"damaged", L::level4, static_cast<S>(-3), 3, S::locked, false, MapSprite::grey, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto b = TrophyButton(c.level, c.stored, c.index);
        EXPECT_EQ(b.status, c.status);
        EXPECT_EQ(b.storeAvailable, c.storeAvailable);
        EXPECT_EQ(b.sprite, c.sprite);
        EXPECT_EQ(b.marker, c.marker);
        EXPECT_EQ(b.counted, c.counted);
    }
    // Puzzle buttons turn purple during a cooldown, where trophy buttons stay golden.
    EXPECT_EQ(PuzzleButtonSprite(S::locked), MapSprite::grey);
    EXPECT_EQ(PuzzleButtonSprite(S::available), MapSprite::golden);
    EXPECT_EQ(PuzzleButtonSprite(S::gamePuzzleCompleted), MapSprite::purple);
    EXPECT_EQ(PuzzleButtonSprite(S::allCompleted), MapSprite::green);
    // The scroll is 300 minus the chosen x: 300 - 120 = 180 for index 1. A count of 9 is cut to
    // the last index, 300 - 250 = 50, and without buttons 300 remains.
    EXPECT_FLOAT_EQ(MapScrollX({10, 120, 250}, 1), 180);
    EXPECT_FLOAT_EQ(MapScrollX({10, 120, 250}, 9), 50);
    EXPECT_FLOAT_EQ(MapScrollX({}, 0), 300);
}

// Only the available trophy level shows the map entry's objective of 50; in its other statuses the
// bar runs to 1. Points are cut to that maximum, 70 to 50/50 and 3 to 1/1, and a cooldown shows
// 1/1 with 0 points. canUnlock shows the buy and the locked panel together, a cooldown neither the
// locked nor the unlocked one.
TEST(WorldMapRulesTest, LevelPanelShowsWhatEachStatusAllows) {
    // The last two values are the objective amount and the price; the price of 250 shows as text,
    // and the 0 of the puzzle entry as FREE.
    const WorldMapRoadDef trophy{VNGameController::GameLevel::CIRCUS, LevelMission::trophy, 50, 250};
    const WorldMapRoadDef puzzle{VNGameController::GameLevel::CIRCUS, LevelMission::puzzles, 1, 0};
    struct Case {
        const char* name;
        L level;
        S status;
        std::int32_t points;
        std::int64_t timer;
        const WorldMapRoadDef& def;
        const char* objective;
        const char* slider;
        bool play, side, buy, locked, unlocked, objectivePanel, cooldown, rewardPuzzle, rewardLevel;
    } cases[] = {
        {"locked", L::level5, S::locked, 0, 0, trophy, "VENÇA A PARTIDA", "0/1", false, false, false, true,
         false, false, false, false, false},
        {"canUnlock", L::level5, S::canUnlock, 0, 0, trophy, "VENÇA A PARTIDA", "0/1", false, false, true,
         true, false, false, false, false, false},
        {"available", L::level5, S::available, 35, 0, trophy, "GANHE 50 TROFÉUS", "35/50", true, true, false,
         false, true, true, false, false, false},
        {"available, points past the objective", L::level5, S::available, 70, 0, trophy, "GANHE 50 TROFÉUS",
         "50/50", true, true, false, false, true, true, false, false, false},
        {"completed", L::level5, S::completed, 3, 0, trophy, "VENÇA A PARTIDA", "1/1", true, true, false,
         false, true, true, false, false, true},
        {"completed within five minutes", L::level5, S::completed, 0, 20, trophy, "VENÇA A PARTIDA", "0/1",
         false, true, false, false, true, true, false, false, true},
        {"cooldown", L::level5, S::gamePuzzleCompleted, 0, 200, trophy, "VENÇA A PARTIDA", "1/1", false, true,
         false, false, false, true, true, false, false},
        {"all completed", L::level5, S::allCompleted, 0, 0, trophy, "VENÇA A PARTIDA", "0/1", true, true,
         false, false, true, false, false, false, false},
        {"puzzle available", L::levelPuzzle130, S::available, 0, 0, puzzle, "VENÇA A PARTIDA", "0/1", true,
         true, false, false, true, true, false, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The play button depends on the seconds as well as the status: a completed level with 20
        // seconds left has none, though it shows no cooldown panel. The 8 trophies are passed
        // through and touch no field compared here.
        const LevelPanel p = OpenLevel(c.level, c.status, c.points, c.timer, c.def, 8);
        EXPECT_EQ(p.objectiveText, c.objective);
        EXPECT_EQ(p.sliderText, c.slider);
        EXPECT_EQ(p.playButton, c.play);
        EXPECT_EQ(p.sidePanels, c.side);
        EXPECT_EQ(p.buyPanel, c.buy);
        EXPECT_EQ(p.lockedPanel, c.locked);
        EXPECT_EQ(p.unlockedPanel, c.unlocked);
        EXPECT_EQ(p.objectivePanel, c.objectivePanel);
        EXPECT_EQ(p.cooldownPanel, c.cooldown);
        EXPECT_EQ(p.rewardPuzzle, c.rewardPuzzle);
        EXPECT_EQ(p.rewardPuzzleLevel, c.rewardLevel);
    }
    EXPECT_EQ(OpenLevel(L::level3, S::canUnlock, 0, 0, trophy, 8).header, "FASE 3");
    EXPECT_EQ(OpenLevel(L::level3, S::canUnlock, 0, 0, trophy, 8).priceText, "250");
    EXPECT_EQ(OpenLevel(L::levelPuzzle130, S::canUnlock, 0, 0, puzzle, 8).priceText, "FREE");
}

// The expected followers are written out again, so a change to LevelsUnlockedBy needs the same
// change here. Vectors compare element by element, which makes the order count: the trophy level
// comes before the puzzle level. The last four rows must give empty lists.
TEST(WorldMapRulesTest, EachCompletedLevelUnlocksItsFollowers) {
    const std::pair<L, std::vector<L>> table[] = {
        {L::level1, {L::level2, L::levelPuzzle120}},
        {L::level2, {L::level3}},
        {L::level3, {L::level4}},
        {L::level4, {L::level5}},
        {L::level5, {L::level6, L::levelPuzzle130}},
        {L::level6, {L::level7}},
        {L::level7, {L::level8}},
        {L::level8, {L::level9, L::levelPuzzle140}},
        {L::level9, {L::level10}},
        {L::level10, {L::level11, L::levelPuzzle150}},
        {L::level11, {L::level12}},
        {L::level12, {L::level13}},
        {L::level13, {L::level14, L::levelPuzzle160}},
        {L::level14, {L::level15}},
        {L::level15, {L::level16, L::levelPuzzle170}},
        {L::level16, {L::level17}},
        {L::level17, {L::level18, L::levelPuzzle180}},
        {L::level18, {L::level19}},
        {L::level19, {L::level20, L::levelPuzzle190}},
        {L::level20, {L::level21}},
        {L::level21, {}},
        {L::levelPuzzle120, {}},
        {L::levelBoss1, {}},
        {L::none, {}},
    };
    for (const auto& [level, unlocked] : table) {
        SCOPED_TRACE(static_cast<int>(level));
        EXPECT_EQ(LevelsUnlockedBy(level), unlocked);
    }
}

// Reaching the target isn't enough on its own. checkedOnce blocks another opening unless it is a
// click, while a click blocks the table pieces of a completed level. A canUnlock level with 80 of
// 50 points offers nothing, and neither does a cooling one. The level off the map has a target of
// 0, which its 5 points must not count as reaching.
TEST(WorldMapRulesTest, ObjectiveCheckOpensOnlyWhenTheTargetIsReached) {
    const WorldMapRoadDef trophy{VNGameController::GameLevel::HOME, LevelMission::trophy, 50, 50};
    const WorldMapRoadDef puzzle{VNGameController::GameLevel::CIRCUS, LevelMission::puzzles, 1, 0};
    using O = ObjectiveCheck::Outcome;
    struct Case {
        const char* name;
        L level;
        S status;
        int points;
        // The last row binds this reference to a temporary WorldMapRoadDef. It lives as long as
        // `cases` because the struct is an aggregate initialized with braces; giving Case a
        // constructor would leave the reference dangling.
        const WorldMapRoadDef& def;
        bool checkedOnce, click, tableComplete, known;
        O outcome;
        bool pieces;
    } cases[] = {
        {"49 of 50", L::level1, S::available, 49, trophy, false, false, false, true, O::none, false},
        {"50 of 50", L::level1, S::available, 50, trophy, false, false, false, true, O::completedNow, false},
        {"from the level panel", L::level1, S::available, 50, trophy, true, true, false, true,
         O::completedNow, false},
        {"chain after the panel closed once", L::level1, S::available, 50, trophy, true, false, false, true,
         O::none, false},
        {"puzzle level won", L::levelPuzzle170, S::available, 1, puzzle, false, false, false, true,
         O::completedNow, true},
        {"puzzle level without its character", L::levelPuzzle170, S::available, 1, puzzle, false, false,
         false, false, O::completedNow, false},
        {"completed level won again", L::level1, S::completed, 1, trophy, false, false, false, true,
         O::tablePieces, false},
        {"completed level not won again", L::level1, S::completed, 0, trophy, false, false, false, true,
         O::none, false},
        {"completed level opened from the map", L::level1, S::completed, 1, trophy, false, true, false, true,
         O::none, false},
        {"completed level, table complete", L::level1, S::completed, 1, trophy, false, false, true, true,
         O::none, false},
        {"cooling level", L::level1, S::gamePuzzleCompleted, 1, trophy, false, false, false, true, O::none,
         false},
        {"locked level with points", L::level1, S::canUnlock, 80, trophy, false, false, false, true, O::none,
         false},
        {"a level off the map", L::level21, S::available, 5, WorldMapRoadDef{}, false, false, false, true,
         O::none, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto r = GetWorldMapProgress(c.level, c.status, c.points, c.def, c.checkedOnce, c.click,
                                           c.tableComplete, c.known);
        EXPECT_EQ(r.outcome, c.outcome);
        EXPECT_EQ(r.characterPieces, c.pieces);
        // The puzzle panel goes with an offer of pieces, be it the character's or the table's. A
        // trophy level's first completion opens without it.
        EXPECT_EQ(r.bottomPuzzlePanel, c.pieces || c.outcome == O::tablePieces);
    }
    const auto first = GetWorldMapProgress(L::level1, S::available, 50, trophy, false, false, false, true);
    EXPECT_EQ(first.description, "OBJETIVO CONCLUÍDO,  AGORA VOCE PODE PROSSEGUIR NO MAPA");
    EXPECT_EQ(first.header, "FASE 1");
    EXPECT_EQ(first.goal, "GANHE 50 TROFÉUS");
    EXPECT_TRUE(first.bottomLevelPanel);
    // One point is enough here, against 50 above, because a completed level's target is a single
    // win.
    const auto again = GetWorldMapProgress(L::level1, S::completed, 1, trophy, false, false, false, true);
    EXPECT_EQ(again.description, "OBJETIVO CONCLUÍDO,  ESCOLHA SUA RECOMPENSA!");
    EXPECT_EQ(again.header, "FASE - PONTOS DE FASE");
    // A puzzle level gives 1 while still only available; a trophy level has to be completed first.
    EXPECT_EQ(PlayGamePuzzleValue(L::levelPuzzle120, S::available), 1);
    EXPECT_EQ(PlayGamePuzzleValue(L::level4, S::completed), 1);
    EXPECT_EQ(PlayGamePuzzleValue(L::level4, S::available), 0);
}

}  // namespace
