/*
 * Checks the controller's stored settings and its game rules against a throwaway TestWorld. The
 * settings tests read the world's preferences beside the getters, so they pin the stored key and
 * value as well as the answer. The rule tests use the Rules fixture, whose RuleRecords component
 * sits on the hub object and supplies trophies, map level, match choice and tutorial flags; a case
 * changes those records and asks the controller again. The restart tests open two worlds, one
 * after the other, on the same data directory.
 */
#include "framework/settings/VNGameController.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "framework/hub/VNTools.h"
#include "framework/hub/testing/MemoryRecords.h"
#include "framework/time/SeasonalEvents.h"
#include "framework/time/VNOnlineTime.h"
#include "platform/engine/testing/TestWorld.h"

using platform::engine::testing::TestWorld;

namespace {

// The hub and its service; the world stays current while the fixture lives.
struct Hub {
    // The scope is entered in the initializer, before any object is created, so the components
    // wake with this world current. VNTools goes on first, and the controller added after it is
    // the one VNTools::GameController() hands out.
    explicit Hub(TestWorld& world) : scope(world) {
        auto* go = world.CreateGameObject("VNTools");
        go->AddComponent<VNTools>();
        controller = go->AddComponent<VNGameController>();
    }
    // A Hub is declared after its TestWorld throughout these tests, so the scope ends before the
    // world it refers to is destroyed.
    platform::engine::World::Scope scope;
    // Borrowed from the game object; it dangles once that object is destroyed.
    VNGameController* controller;
};

// The records the rules read: trophies, the saved match choice, the tutorial flags and the map level.
class RuleRecords : public MemoryRecords {
  public:
    // Tests write these two fields between calls, so one fixture can walk through many cases. The
    // match choice and the tutorial flags go through the setters of MemoryRecords instead.
    std::int32_t points = 0;
    std::int32_t levelSelected = 0;
    std::int32_t TrophyPoints() const override { return points; }
    std::int32_t LevelSelectedId() const override { return levelSelected; }
};

using Level = VNGameController::LevelSelected;
using Table = VNGameController::GameLevel;
using UtilsBool = IPlayerRecords::GameUtilsBool;

// Members are built in declaration order and each uses one above it: the hub needs the world, the
// records go on the hub's object, and rules refers to the hub's controller. Moving one up would
// read a member that is not constructed yet. GoogleTest builds a new fixture for each test, so
// points and levelSelected start at 0.
struct Rules : ::testing::Test {
    TestWorld world;
    Hub hub{world};
    RuleRecords* records = hub.controller->gameObject().AddComponent<RuleRecords>();
    VNGameController& rules = *hub.controller;
};

}  // namespace

TEST(VNGameController, RegistersOnTheHub) {
    TestWorld world;
    Hub hub(world);
    EXPECT_EQ(VNTools::GameController(), hub.controller);
    // This takes VNTools down together with the controller, so the query below has to answer null
    // with no hub left, not hand out a dangling pointer.
    world.DestroyImmediate(&hub.controller->gameObject());
    EXPECT_EQ(VNTools::GameController(), nullptr);
}

// Two kinds of default meet here: the volumes and the room invite are written to the preferences
// by their first read, while push and vibration read as off and leave no key behind.
TEST(VNGameController, FreshInstallDefaults) {
    TestWorld world;
    Hub hub(world);
    auto& prefs = world.prefs();
    struct Volume {
        const char* key;
        float (VNGameController::*get)();
    };
    for (auto v : {Volume{"MusicVolume", &VNGameController::GetMusic},
                   Volume{"SoundVolume", &VNGameController::GetSound},
                   Volume{"VoiceVolume", &VNGameController::GetVoice}}) {
        SCOPED_TRACE(v.key);
        // Has to come before the getter, which stores the key itself.
        EXPECT_FALSE(prefs.HasKey(v.key));
        EXPECT_FLOAT_EQ((hub.controller->*v.get)(), 0.5f);
        // The fallback of -1 tells a stored 0.5 from a key that is still missing.
        EXPECT_FLOAT_EQ(prefs.GetFloat(v.key, -1), 0.5f);
    }
    EXPECT_TRUE(hub.controller->GetRoomInvite());
    EXPECT_EQ(prefs.GetInt("RoomInvite", -1), 1);
    EXPECT_FALSE(hub.controller->GetPush());
    EXPECT_FALSE(hub.controller->GetVibration());
    // Asked after both getters have run, so it also shows that reading them stores nothing.
    EXPECT_FALSE(prefs.HasKey("GamePush"));
    EXPECT_FALSE(prefs.HasKey("GameVibration"));
}

TEST(VNGameController, SettersRoundTrip) {
    TestWorld world;
    Hub hub(world);
    auto* c = hub.controller;
    c->SetMusic(0.25f);
    // Zero is a real volume: if it were taken for a missing value, the read below would give 0.5.
    c->SetSound(0);
    c->SetVoice(1);
    EXPECT_FLOAT_EQ(c->GetMusic(), 0.25f);
    EXPECT_FLOAT_EQ(c->GetSound(), 0);
    EXPECT_FLOAT_EQ(c->GetVoice(), 1);

    // The off pass runs second on purpose: it must overwrite the 1 of the first pass with a 0, and
    // a room invite stored as 0 must not fall back to its default of on.
    for (bool on : {true, false}) {
        c->SetPush(on);
        c->SetVibration(on);
        c->SetRoomInvite(on);
        EXPECT_EQ(c->GetPush(), on);
        EXPECT_EQ(c->GetVibration(), on);
        EXPECT_EQ(c->GetRoomInvite(), on);
        EXPECT_EQ(world.prefs().GetInt("GamePush", -1), on ? 1 : 0);
        EXPECT_EQ(world.prefs().GetInt("RoomInvite", -1), on ? 1 : 0);
    }
}

// Anything but a stored 1 is off; a volume of another type is damaged and takes the default.
TEST(VNGameController, OddStoredValues) {
    TestWorld world;
    Hub hub(world);
    auto& prefs = world.prefs();
    prefs.SetInt("GamePush", 2);
    prefs.SetInt("GameVibration", -1);
    // The key exists, so the default of on does not apply, yet the text "1" is not the integer 1
    // either, and the switch reads as off.
    prefs.SetString("RoomInvite", "1");
    EXPECT_FALSE(hub.controller->GetPush());
    EXPECT_FALSE(hub.controller->GetVibration());
    EXPECT_FALSE(hub.controller->GetRoomInvite());

    prefs.SetString("MusicVolume", "loud");
    EXPECT_FLOAT_EQ(hub.controller->GetMusic(), 0.5f);
    // The read also repairs the entry: the text is replaced by the default.
    EXPECT_FLOAT_EQ(prefs.GetFloat("MusicVolume", -1), 0.5f);
    // Out of range is kept as stored; the audio sources clamp what they play.
    prefs.SetFloat("SoundVolume", 3);
    EXPECT_FLOAT_EQ(hub.controller->GetSound(), 3);
}

// The two inner blocks stand for two runs of the app: the first world is gone before the second
// opens the same directory. Nothing here calls Save(), so the values must reach the disk through
// the setters or the end of the world.
TEST(VNGameController, SettingsSurviveARestart) {
    auto dir = TestWorld::MakeTempDir();
    {
        TestWorld world(TestWorld::Settings{.dataDir = dir});
        Hub hub(world);
        hub.controller->SetVoice(0.8f);
        hub.controller->SetVibration(true);
    }
    {
        TestWorld world(TestWorld::Settings{.dataDir = dir});
        Hub hub(world);
        EXPECT_FLOAT_EQ(hub.controller->GetVoice(), 0.8f);
        EXPECT_TRUE(hub.controller->GetVibration());
    }
    // Runs after both worlds have closed, and also after a failed EXPECT, which does not leave the
    // test.
    std::filesystem::remove_all(dir);
}

namespace {

// Every band includes its upper bound; a blackout win pays the trophy bands without the map rule.
TEST_F(Rules, TrophyBandsOfAWinAndALoss) {
    struct Case {
        std::int32_t points, win, loss;
    };
    // The cases sit in pairs on the edges: 1000 trophies still win 8 and lose 3, 1001 win 7 and
    // lose 4. Win and loss do not change at all the same places: from 2000 to 2001 the win stays 7
    // while the loss goes from -4 to -5, and from 15000 to 15001 the win stays 5 while the loss
    // goes from -7 to -8. A negative total counts as the lowest band.
    const Case cases[] = {{0, 8, -3},     {1000, 8, -3},  {1001, 7, -4},  {2000, 7, -4},
                          {2001, 7, -5},  {5000, 7, -5},  {5001, 6, -6},  {10000, 6, -6},
                          {10001, 5, -7}, {15000, 5, -7}, {15001, 5, -8}, {-5, 8, -3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.points);
        records->points = c.points;
        // Level::none keeps the map rule out, which is why the win can be compared with the same
        // number as the blackout points.
        EXPECT_EQ(rules.GetGameTrophyPoints(Level::none), c.win);
        EXPECT_EQ(rules.GetGameBlackoutPoints(), c.win);
        EXPECT_EQ(rules.GetGameLossTrophyPoints(), c.loss);
        EXPECT_EQ(rules.GetGameBossPoints(), 10);
    }
}

// A map level below 10100 pays 8 whatever the player's trophies; puzzle and castle levels follow the bands.
TEST_F(Rules, AMapTrophyLevelPaysEightWhateverThePoints) {
    struct Case {
        std::int32_t level, trophies;
    };
    // 10099 has no enumerator but is the last id the map rule covers; the next one, levelPuzzle100
    // (10100), is back to the band's 5. On the other side, 0 and -1 lie below the range.
    const Case cases[] = {{static_cast<std::int32_t>(Level::level5), 8},
                          {static_cast<std::int32_t>(Level::level1), 8},
                          {10099, 8},
                          {static_cast<std::int32_t>(Level::levelPuzzle100), 5},
                          {static_cast<std::int32_t>(Level::levelPuzzle120), 5},
                          {static_cast<std::int32_t>(Level::levelBoss1), 5},
                          {static_cast<std::int32_t>(Level::none), 5},
                          {-1, 5}};
    // The top band pays 5 for a win, so an 8 can only come from the map rule.
    records->points = 20000;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        EXPECT_EQ(rules.GetGameTrophyPoints(static_cast<Level>(c.level)), c.trophies);
    }
}

// In the tutorial game mode a win pays 9 only while the saved variant's tutorial is not done; the first
// tutorial (no variant) pays nothing. Out of it the flags change nothing.
TEST_F(Rules, ATutorialWinPaysUntilItsVariantIsDone) {
    struct Case {
        const char* gameMode;
        const char* variant;
        UtilsBool flag;
        bool done;
        std::int32_t trophies;
    };
    const Case cases[] = {
        {"TUTORIAL", "PAULISTA_LIMPO", UtilsBool::TutorialPaulistaClean, false, 9},
        {"TUTORIAL", "PAULISTA_LIMPO", UtilsBool::TutorialPaulistaClean, true, 0},
        {"TUTORIAL", "PAULISTA_SUJO", UtilsBool::TutorialPaulistaDirty, false, 9},
        {"TUTORIAL", "PAULISTA_SUJO", UtilsBool::TutorialPaulistaDirty, true, 0},
        {"TUTORIAL", "MINEIRO", UtilsBool::TutorialMineiro, false, 9},
        {"TUTORIAL", "MINEIRO", UtilsBool::TutorialMineiro, true, 0},
        // Another variant's flag is not this one's.
        {"TUTORIAL", "MINEIRO", UtilsBool::TutorialPaulistaDirty, true, 9},
        {"TUTORIAL", "NONE", UtilsBool::TutorialPaulistaDirty, false, 0},
        {"TROFEU", "MINEIRO", UtilsBool::TutorialMineiro, true, 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.gameMode << " " << c.variant << " " << c.done);
        records->SetMatchChoice(c.gameMode, c.variant);
        // All three flags are written for every case because the records live on between cases.
        // The sixth row leaves TutorialMineiro true; if it stayed so, the seventh would pay 0
        // instead of 9.
        for (auto flag :
             {UtilsBool::TutorialPaulistaClean, UtilsBool::TutorialPaulistaDirty, UtilsBool::TutorialMineiro})
            records->SetBoolValue(flag, flag == c.flag && c.done);
        // level5 would pay 8 as a map level, so the 9 and 0 rows also show that the tutorial rule
        // is applied ahead of the map rule.
        EXPECT_EQ(rules.GetGameTrophyPoints(Level::level5), c.trophies);
    }
}

// The twenty trophy levels each play another table, every one from BAR (2) to MOON (21), and their
// objectives never fall; the puzzle and castle levels ask one win.
TEST_F(Rules, TheWorldMapTable) {
    std::set<int> tables;
    int objective = 0;
    for (int id = 1; id <= 20; ++id) {
        SCOPED_TRACE(id);
        const auto def = VNGameController::GetWorldMapData(static_cast<Level>(id));
        tables.insert(static_cast<int>(def.gameLevel));
        EXPECT_EQ(def.levelMission, LevelMission::trophy);
        // Equal neighbours are allowed; only a drop from one level to the next fails.
        EXPECT_GE(def.objectiveAmount, objective);
        objective = def.objectiveAmount;
        EXPECT_GT(def.priceToUnlock, 0);
    }
    // Twenty different whole numbers with lowest 2 and highest 21 must be exactly 2 to 21, so
    // these three checks together prove that each table is used once.
    EXPECT_EQ(tables.size(), 20u);
    EXPECT_EQ(*tables.begin(), 2);
    EXPECT_EQ(*tables.rbegin(), 21);
    struct Case {
        Level level;
        WorldMapRoadDef def;
    };
    // The rows give table, mission, amount and price in that order. An empty definition is what an
    // id without an entry returns: level21 and levelPuzzle100 are declared in the enum yet have
    // none, and 20009 is one past levelBoss9 (20008).
    const Case cases[] = {
        {Level::level1, {Table::HOME, LevelMission::trophy, 50, 50}},
        {Level::level7, {Table::BALCONY, LevelMission::trophy, 400, 350}},
        {Level::level9, {Table::OCTAGON, LevelMission::trophy, 750, 500}},
        {Level::level15, {Table::DESERT, LevelMission::trophy, 2000, 500}},
        {Level::level20, {Table::MOON, LevelMission::trophy, 3000, 500}},
        {Level::levelPuzzle120, {Table::HOME, LevelMission::puzzles, 1, 25}},
        {Level::levelPuzzle140, {Table::STADIUM, LevelMission::puzzles, 1, 250}},
        {Level::levelPuzzle190, {Table::LABORATORY, LevelMission::puzzles, 1, 500}},
        {Level::levelBoss1, {Table::DUNGEON, LevelMission::boss, 1, 0}},
        {Level::levelBoss2, {Table::BAR, LevelMission::boss, 1, 0}},
        {Level::levelBoss9, {Table::BAR, LevelMission::boss, 1, 0}},
        {Level::none, {}},
        {Level::level21, {}},
        {Level::levelPuzzle100, {}},
        {static_cast<Level>(20009), {}},
        {static_cast<Level>(-3), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.level));
        EXPECT_EQ(VNGameController::GetWorldMapData(c.level), c.def);
    }
}

// The selected level's table; a level without one (or none selected) draws a table from 1 to 20.
TEST_F(Rules, GetLevelFallsBackToOneOfTheFirstTwentyTables) {
    records->levelSelected = static_cast<std::int32_t>(Level::level3);
    EXPECT_EQ(rules.GetLevel(), Table::SCHOOL);
    records->levelSelected = static_cast<std::int32_t>(Level::levelBoss1);
    EXPECT_EQ(rules.GetLevel(), Table::DUNGEON);
    // These three have no map entry, so GetLevel has to draw.
    for (Level level : {Level::none, Level::level21, Level::levelPuzzle100}) {
        SCOPED_TRACE(static_cast<int>(level));
        records->levelSelected = static_cast<std::int32_t>(level);
        std::set<int> drawn;
        // With even draws, one given table is missed by all 400 with a chance of 0.95^400, about 1
        // in 800 million, so asking for all twenty below does not make the test flaky.
        for (int i = 0; i < 400; ++i) drawn.insert(static_cast<int>(rules.GetLevel()));
        EXPECT_EQ(*drawn.begin(), 1);
        EXPECT_EQ(*drawn.rbegin(), 20);
        EXPECT_EQ(drawn.size(), 20u);
    }
}

// Christmas is on by the server's date (the online time the hub was given), only in December.
TEST_F(Rules, ChristmasFollowsTheServersDate) {
    // Must be asked before the services are added below; afterwards this case can no longer be
    // reached in the test.
    EXPECT_FALSE(rules.GetGameEvent(GameEvents::Christmas)) << "nothing runs without the events service";
    auto& hubObject = rules.gameObject();
    auto* online = hubObject.AddComponent<VNOnlineTime>();
    hubObject.AddComponent<SeasonalEvents>();
    struct Case {
        DateTime now;
        GameEvents event;
        bool on;
    };
    const Case cases[] = {
        {DateTime(2026, 11, 30, 23, 59, 0), GameEvents::Christmas, false},
        {DateTime(2026, 12, 1), GameEvents::Christmas, true},
        {DateTime(2026, 12, 31, 23, 59, 0), GameEvents::Christmas, true},
        {DateTime(2027, 1, 1), GameEvents::Christmas, false},
        {DateTime(2026, 12, 1), GameEvents::None, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.now.Month() << "/" << c.now.Day());
        // The same services stay up for all cases, so the answer has to follow the date at the
        // time of the call: one kept from the December rows would fail on January 1.
        online->SetDateTime(c.now);
        EXPECT_EQ(rules.GetGameEvent(c.event), c.on);
    }
}

// The playing-map flag is a stored 1; the in-memory flags start clear at every app start.
TEST(VNGameController, ThePlayingMapFlagSurvivesARestartAndTheMemoryFlagsDoNot) {
    auto dir = TestWorld::MakeTempDir();
    {
        TestWorld world(TestWorld::Settings{.dataDir = dir});
        Hub hub(world);
        EXPECT_FALSE(hub.controller->GetPlayingMap()) << "a missing key";
        hub.controller->SetPlayingMap(true);
        EXPECT_EQ(world.prefs().GetInt("playingWorldmap", -1), 1);
        // Both are set before the save, so the second world would see them if they were ever
        // written out.
        hub.controller->forceMyMap = true;
        hub.controller->castleEvent = true;
        world.prefs().Save();
    }
    {
        TestWorld world(TestWorld::Settings{.dataDir = dir});
        Hub hub(world);
        EXPECT_TRUE(hub.controller->GetPlayingMap());
        EXPECT_FALSE(hub.controller->forceMyMap);
        EXPECT_FALSE(hub.controller->castleEvent);
        hub.controller->SetPlayingMap(false);
        // Switching off stores a 0 and does not remove the key, which would give -1 here.
        EXPECT_EQ(world.prefs().GetInt("playingWorldmap", -1), 0);
        EXPECT_FALSE(hub.controller->GetPlayingMap());
        world.prefs().SetInt("playingWorldmap", 2);
        EXPECT_FALSE(hub.controller->GetPlayingMap()) << "only 1 is on";
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
