/*
 * Plays the world map's part of the menu as a guest would and checks records, flags, scenes and
 * drawn pixels. The fixtures sign in and wait until the loading has faded; the tests then write
 * level records directly, tap objects by name and read back what changed. Matches are started for
 * real offline, while the online way meets a counting fake. The last three tests swap in a link
 * that hangs and step the clock to either side of the ten-second limit, once for each way into an
 * offline match.
 */
#include "scenes/MenuWorldMap.h"

#include <gtest/gtest.h>

#include "framework/hub/VNTools.h"
#include "framework/panels/ToastView.h"
#include "framework/panels/VNMessages.h"
#include "framework/sceneflow/VNScenes.h"
#include "framework/settings/VNGameController.h"
#include "match/net/NetConnection.h"
#include "match/net/NetRoom.h"
#include "match/net/TrucoRoom.h"
#include "platform/render/Renderer.h"
#include "platform/rooms/Client.h"
#include "platform/rooms/ClientTransport.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "playerdata/records/User.h"
#include "playerdata/records/VNProfileController.h"
#include "progression/castle/CastleEventView.h"
#include "progression/menu/IPlayerRoomController.h"
#include "progression/menu/MenuChain.h"
#include "progression/worldmap/LevelSettings.h"
#include "progression/worldmap/ObjectiveReachedView.h"
#include "progression/worldmap/WorldMapController.h"
#include "progression/worldmap/WorldMapTexts.h"
#include "scenes/MenuTutorial.h"
#include "scenes/TrucoApp.h"
#include "scenes/testing/AppTestWorld.h"

namespace {
using namespace Varnel::Games;
using platform::engine::Color;
using scenes::testing::AppTestWorld;

// The colours the buttons are recognised by in the drawn frame; a change to the menu's palette has
// to be followed here.
const Color kGold = Color::FromRgb(0xF2B632);
const Color kBlue = Color::FromRgb(0x4FA3FF);

// The menu after a guest's sign-in, its loading faded out.
struct Menu {
    // The prepare hook is handed to the world's constructor, so what it replaces, such as the
    // transport factory, is in place before the sign-in below.
    explicit Menu(bool draw, const std::function<void(AppTestWorld&)>& prepare = {})
        : world(AppTestWorld::Settings{}, [draw, prepare](AppTestWorld& w) {
              if (!draw) w.Service<platform::render::Renderer>().SetDrawInterval(10);
              if (prepare) prepare(w);
          }) {
        EXPECT_TRUE(world.SignInAsGuest());
        world.RunFor(4);
        map = world.FindObjectOfType<WorldMapController>(true);
        panel = world.FindObjectOfType<LevelSettings>(true);
        castle = world.FindObjectOfType<CastleEventView>(true);
    }
    // Writes straight into the profile's record, past the rules for unlocking. A map that is
    // already open has to be told through CheckWorldMap. The last argument is a time in ticks, as
    // NowTicks gives it.
    void SetLevel(LevelSelected level, LevelStatus status, int points = 0, std::int64_t last = 0) {
        auto& r = VNTools::Profile()->GetWorldLevel(level);
        r.LevelStatusEnum = status;
        r.Points = points;
        r.LastPlayedTime = last;
    }
    void OpenMap() {
        world.TapOn("WorldMapOpen");
        world.RunFor(0.5f);
    }
    AppTestWorld world;
    // These belong to the menu scene and are null when not found. A test that leaves the menu must
    // look its objects up again.
    WorldMapController* map = nullptr;
    LevelSettings* panel = nullptr;
    CastleEventView* castle = nullptr;
};

// A link to the room server that never opens and never closes, as a network that hangs.
struct HangingTransport : platform::rooms::ClientTransport {
    // Open reports no event and Close confirms nothing, so a client that waits for its link to end
    // waits until its own limit.
    void Open(const std::string&, platform::rooms::TransportEvents) override {}
    void Send(platform::rooms::SharedFrame) override {}
    void Close() override {}
    bool Flush(std::chrono::milliseconds) override { return true; }
};

// The two cases differ in variant, team size, level and table, so a value fixed by mistake in
// MapRoomOptions fails at least one of them. X1 must come out as team size 1 and X2 as 2.
TEST(MenuWorldMapTest, TheOfflineRoomOfAMapLevel) {
    struct Case {
        const char* name;
        TrucoMode truco;
        TeamMode team;
        LevelSelected level;
        GameLevel table;
        std::int16_t teamSize;
    } cases[] = {
        {"level1 alone", TrucoMode::PAULISTA_SUJO, TeamMode::X1, LevelSelected::level1, GameLevel::HOME, 1},
        {"level3 in pairs", TrucoMode::MINEIRO, TeamMode::X2, LevelSelected::level3, GameLevel::SCHOOL, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto options = menu_worldmap::MapRoomOptions(c.truco, c.team, c.level);
        const auto& p = options.customRoomProperties;
        EXPECT_EQ(TrucoRoom::GetTrucoMode(p), c.truco);
        EXPECT_EQ(TrucoRoom::GetGameMode(p), GameMode::TROFEU);
        EXPECT_EQ(TrucoRoom::GetGameLevel(p), c.table);
        EXPECT_EQ(TrucoRoom::GetTeamSize(p), c.teamSize);
        // From here on the values are the same for every map level, whatever the arguments.
        EXPECT_TRUE(TrucoRoom::GetAutomaticRoom(p));
        EXPECT_FALSE(TrucoRoom::IsBestOfThree(p));
        EXPECT_EQ(TrucoRoom::GetBetValue(p), 0);
        EXPECT_EQ(TrucoRoom::GetBetType(p), 0);
        EXPECT_TRUE(options.password.empty());
    }
}

// From the menu: the map level's offline room opens the match, and once the level's points reach
// its objective, the next menu completes it and makes the following levels unlockable.
TEST(MenuWorldMapTest, AMapPlayOpensItsRoomAndTheNextMenuTakesTheObjective) {
    scenes::testing::AppTestWorld world({}, [](scenes::testing::AppTestWorld& w) {
        w.Service<platform::render::Renderer>().SetDrawInterval(10);
    });
    ASSERT_TRUE(world.SignInAsGuest());
    auto* play = world.FindObjectOfType<menu_worldmap::MapPlay>(true);
    ASSERT_NE(play, nullptr);
    // The first call is accepted and the second refused straight away, while the first is still on
    // its way to the match.
    ASSERT_TRUE(play->Play(LevelSelected::level1));
    EXPECT_FALSE(play->Play(LevelSelected::level1));
    ASSERT_TRUE(world.ReachScene(TrucoScene::GAME));
    // The flag set by Play has to outlive the change of scene, since the match runs in another
    // one.
    EXPECT_TRUE(VNTools::GameController()->GetPlayingMap());
    EXPECT_EQ(TrucoRoom::GetGameLevel(Varnel::BaseNetworking::NetRoom::RoomProperties()), GameLevel::HOME);
    auto* profile = VNTools::Profile();
    EXPECT_EQ(profile->User()->MainConfig.LevelSelected, LevelSelected::level1);

    // As the match's trophies would leave it.
    profile->GetWorldLevel(LevelSelected::level1).Points = 50;
    // The objective step goes by the LevelSelected that Play stored and not by this flag, so
    // clearing it does not keep the panel from opening.
    VNTools::GameController()->SetPlayingMap(false);
    VNTools::Scene()->Load(TrucoScene::MENU, LoadingType::fadeLoading, RemoteConfigEnum::none);
    ASSERT_TRUE(world.ReachScene(TrucoScene::MENU));
    world.RunFrames(3);
    // Checked before the player continues: the records change when the panel opens, not when it
    // closes. Completing level1 makes two levels unlockable, level2 and levelPuzzle120.
    EXPECT_EQ(profile->GetWorldLevel(LevelSelected::level1).LevelStatusEnum, LevelStatus::completed);
    EXPECT_EQ(profile->GetWorldLevel(LevelSelected::level2).LevelStatusEnum, LevelStatus::canUnlock);
    EXPECT_EQ(profile->GetWorldLevel(LevelSelected::levelPuzzle120).LevelStatusEnum, LevelStatus::canUnlock);

    // The chain waits on the objective panel until the player continues.
    auto* panel = world.FindObjectOfType<ObjectiveReachedView>(true);
    // Looked up only now, because loading the menu again built a new panel and a new chain.
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->shown());
    auto* chain = world.FindObjectOfType<MenuChain>(true);
    ASSERT_NE(chain, nullptr);
    // The step returned true, so the chain stays on it while the panel is open.
    EXPECT_TRUE(chain->Running());
    world.RunFor(4);  // the themed loading fades out
    world.TapOn("ObjectiveContinue");
    EXPECT_FALSE(panel->shown());
    // Closing the panel sends the chain on, and with no further step due it ends.
    EXPECT_FALSE(chain->Running());
    EXPECT_TRUE(panel->checkedOnce);
}

// The signed-in menu with the objective panel and the profile at hand. Its tests open the panel by
// calling GetWorldMapProgress themselves, without a match or the chain.
struct MenuWithPanel {
    explicit MenuWithPanel(bool draw)
        : world({}, [draw](scenes::testing::AppTestWorld& w) {
              if (!draw) w.Service<platform::render::Renderer>().SetDrawInterval(10);
          }) {
        EXPECT_TRUE(world.SignInAsGuest());
        world.RunFor(4);  // the themed loading fades out
        panel = world.FindObjectOfType<ObjectiveReachedView>(true);
        profile = VNTools::Profile();
    }
    // Leaves LastPlayedTime alone, unlike the SetLevel of Menu.
    void SetLevel(LevelSelected level, LevelStatus status, int points) {
        auto& r = profile->GetWorldLevel(level);
        r.LevelStatusEnum = status;
        r.Points = points;
    }
    scenes::testing::AppTestWorld world;
    ObjectiveReachedView* panel = nullptr;
    VNProfileController* profile = nullptr;
};

// Cream is the panel's own background, so a low share of it where a picture belongs shows that the
// picture was drawn.
const platform::engine::Color kCream = platform::engine::Color::FromRgb(0xF4F1E8);
const platform::engine::Color kRed = platform::engine::Color::FromRgb(0xE8343C);

TEST(MenuWorldMapTest, TheObjectivePanelOfATrophyLevelAndOfAPieceOffer) {
    MenuWithPanel m(true);
    auto& w = m.world;
    ASSERT_NE(m.panel, nullptr);
    ASSERT_NE(m.profile, nullptr);
    // A completed level won again, after a match: the table's pieces are offered.
    m.SetLevel(LevelSelected::level3, LevelStatus::completed, 8);
    // False stands for the way from the chain after a match, true for the way from the level
    // panel. The result tells whether the panel opened.
    ASSERT_TRUE(m.panel->GetWorldMapProgress(LevelSelected::level3, false));
    w.RunFor(0.5f);
    w.Render();
    w.SaveArtifact("objective_piece_offer.png");
    // The shares asked for stay well under 1, which leaves room for text and edges inside the
    // sampled box.
    EXPECT_GT(w.Share(w.CenterBox("ObjectiveCollect", 30), scenes::testing::AppTestWorld::Near(kGold), 0),
              0.6);
    // The previews show the table's puzzle picture, not the panel's cream.
    for (const char* preview : {"ObjectiveRewardFree", "ObjectiveRewardDouble"})
        EXPECT_LT(w.Share(w.CenterBox(preview, 60), scenes::testing::AppTestWorld::Near(kCream), 0), 0.5)
            << preview;
    EXPECT_TRUE(w.HasText("ObjectiveRewardFreeAmount"));
    EXPECT_TRUE(w.HasText("ObjectiveHeader"));
    w.TapOn("ObjectiveContinue");
    EXPECT_FALSE(m.panel->shown());

    // A trophy level's first completion, opened from the level panel.
    m.SetLevel(LevelSelected::level2, LevelStatus::available, 100);
    // The same panel is used a second time, so anything left over from the piece offer would show
    // up in the checks below.
    ASSERT_TRUE(m.panel->GetWorldMapProgress(LevelSelected::level2, true));
    w.RunFor(0.5f);
    w.Render();
    w.SaveArtifact("objective_trophy_level.png");
    // Without pieces to collect, the continue button is the one to look for, and it is red.
    EXPECT_GT(w.Share(w.CenterBox("ObjectiveContinue", 30), scenes::testing::AppTestWorld::Near(kRed), 0),
              0.6);
    EXPECT_GT(w.Share(w.PixelRect("ObjectiveBox"), scenes::testing::AppTestWorld::Near(kCream), 0), 0.4);
    EXPECT_TRUE(w.HasText("ObjectiveHeader"));
    EXPECT_TRUE(w.HasText("ObjectiveGoal"));
    EXPECT_TRUE(w.HasText("ObjectiveDesc"));
    EXPECT_LT(w.Share(w.CenterBox("ObjectiveLevelImage", 60), scenes::testing::AppTestWorld::Near(kCream), 0),
              0.5)
        << "the level's table shows";
    EXPECT_EQ(w.FindAny("ObjectiveCollect"), nullptr) << "a trophy level's first completion offers no pieces";
    w.TapOn("ObjectiveContinue");
    EXPECT_FALSE(m.panel->shown());
}

// The piece offer is collected through the pointer: the pieces reach the records with the level's
// cooldown, and the panel closes.
TEST(MenuWorldMapTest, APieceOfferIsCollectedByATap) {
    MenuWithPanel m(false);
    auto& w = m.world;
    ASSERT_NE(m.panel, nullptr);
    // On this puzzle level a single point is enough to reach the objective.
    m.SetLevel(LevelSelected::levelPuzzle120, LevelStatus::available, 1);
    auto& character = m.profile->GetTruqueiro(RadivuririEnum::player120);
    // Copied as a number before the tap; the record itself changes when the pieces arrive.
    const int before = character.PuzzleAmount;
    ASSERT_TRUE(m.panel->GetWorldMapProgress(LevelSelected::levelPuzzle120, true));
    // The panel may offer one piece or two, so the test reads the offer instead of fixing it. With
    // 3 pieces before and an offer of 2, the record must end at 5.
    const int amount = m.panel->amountToWin;
    EXPECT_TRUE(amount == 1 || amount == 2);
    w.TapOn("ObjectiveCollect");
    // Gives the collecting and the closing of the panel time to finish before the records are
    // read.
    w.RunFor(1);
    EXPECT_FALSE(m.panel->shown());
    EXPECT_EQ(m.profile->GetTruqueiro(RadivuririEnum::player120).PuzzleAmount - before, amount);
    EXPECT_EQ(m.profile->GetWorldLevel(LevelSelected::levelPuzzle120).LevelStatusEnum,
              LevelStatus::gamePuzzleCompleted);
}

TEST(MenuWorldMapTest, TheMapAndItsLevelPanelDrawn) {
    Menu m(true);
    auto& w = m.world;
    ASSERT_NE(m.map, nullptr);
    ASSERT_NE(m.panel, nullptr);
    // The menu's map button, where no other button sits.
    w.Render();
    w.SaveArtifact("world_map_button.png");
    EXPECT_GT(w.Share(w.PixelRect("WorldMapOpen"), AppTestWorld::Near(kBlue), 6), 0.6);

    // Both records are written before the map opens, so its first drawing already shows them.
    m.SetLevel(LevelSelected::level1, LevelStatus::completed);
    m.SetLevel(LevelSelected::level2, LevelStatus::canUnlock);
    m.OpenMap();
    ASSERT_TRUE(m.map->shown());
    w.Render();
    w.SaveArtifact("world_map.png");
    // Level 2 can be unlocked and is drawn golden; level 3 was not touched and is still gray.
    EXPECT_GT(w.Share(w.CenterBox("MapLevel2", 30), AppTestWorld::Near(m.map->sprGolden), 0), 0.6);
    EXPECT_GT(w.Share(w.CenterBox("MapLevel3", 30), AppTestWorld::Near(m.map->sprGray), 0), 0.6);
    EXPECT_TRUE(w.HasText("WorldMapTitle"));

    // Each row puts level2 into one state and names a button that the panel shows in it; the three
    // share a level so that only the status differs.
    struct Shot {
        const char* file;
        LevelSelected level;
        LevelStatus status;
        const char* button;  // a button the state shows
        Color color;
    } shots[] = {
        {"level_panel_canunlock.png", LevelSelected::level2, LevelStatus::canUnlock, "LevelBuyCoins", kGold},
        {"level_panel_available.png", LevelSelected::level2, LevelStatus::available, "LevelPlay", kGold},
        {"level_panel_cooldown.png", LevelSelected::level2, LevelStatus::gamePuzzleCompleted, "LevelSkip",
         kGold},
    };
    for (const auto& s : shots) {
        SCOPED_TRACE(s.file);
        // A last-played time of now means the cooldown has only just begun in the third row, so
        // the skip button has something to skip.
        m.SetLevel(s.level, s.status, 0, VNTools::Profile()->writer().NowTicks());
        // The map is already open and has to read the changed record before the tap, or the panel
        // would open on the former state.
        m.map->CheckWorldMap();
        w.TapOn("MapLevel2");
        w.RunFor(0.5f);
        ASSERT_TRUE(m.panel->shown());
        w.Render();
        w.SaveArtifact(s.file);
        EXPECT_GT(w.Share(w.CenterBox(s.button, 30), AppTestWorld::Near(s.color), 0), 0.6);
        EXPECT_TRUE(w.HasText("LevelHeader"));
        // The panel is closed and given half a second, so that the next row's tap reaches the map
        // underneath.
        m.panel->Hide(false);
        w.RunFor(0.5f);
    }
}

TEST(MenuWorldMapTest, TheCastleSitsOnTheMapWhileTheEventRuns) {
    Menu m(true);
    auto& w = m.world;
    ASSERT_NE(m.castle, nullptr);
    // A Saturday afternoon: the event runs.
    m.castle->clock = [] { return DateTime(2026, 12, 26, 15, 0); };
    // Applies the replaced clock at once, so the castle is in its running state before the map
    // opens.
    m.castle->CheckEventTimer();
    m.OpenMap();
    w.Render();
    w.SaveArtifact("world_map_castle.png");
    // Being active in the hierarchy takes active parents too, so this also shows that the castle
    // hangs on the open map. The clouds are checked by their own flag and must be off during the
    // event.
    EXPECT_TRUE(m.castle->castleMapObject.Get()->activeInHierarchy());
    EXPECT_FALSE(m.castle->cloudsObject.Get()->activeSelf());
    EXPECT_GT(w.Share(w.CenterBox("CastleOpen", 16), AppTestWorld::Near(kBlue), 0), 0.6);

    // Its open button shows the overlay over the level panel, which keeps to teams of two.
    w.TapOn("CastleOpen");
    w.RunFor(0.5f);
    EXPECT_TRUE(m.castle->shown());
    ASSERT_TRUE(m.panel->shown());
    // Set by the listener that TakeCastle adds to the open buttons; the castle's overlay alone
    // would leave the level panel shut.
    EXPECT_TRUE(m.panel->castleEvent);
    w.Render();
    w.SaveArtifact("world_map_castle_overlay.png");
    EXPECT_GT(w.Share(w.CenterBox("CastlePlay", 40), AppTestWorld::Near(kGold), 0), 0.6);
    auto* teams = m.panel->gamePreferencesController.Get();
    // Every team size button is locked, so the player cannot leave teams of two while the overlay
    // is up.
    for (auto& c : teams->selectPlayersAmountButton) EXPECT_FALSE(c.button.Get()->interactable());
    // Closing the level panel closes the castle's overlay and its lock, and forgets the map table.
    VNTools::GameController()->forceMyMap = true;
    m.panel->Hide(false);
    EXPECT_FALSE(VNTools::GameController()->forceMyMap);
    EXPECT_FALSE(m.castle->shown());
    // The lock is static and would outlast the panel if closing did not release it.
    EXPECT_FALSE(CastleEventView::TeamSizeLocked());
}

// No game type chosen: the panel's play opens the offline room; a second press starts nothing more.
TEST(MenuWorldMapTest, ThePanelsPlayStartsOneOfflineMatch) {
    Menu m(false);
    auto& w = m.world;
    m.OpenMap();
    w.TapOn("MapLevel1");
    ASSERT_TRUE(m.panel->shown());
    // Fetched while the menu is alive and used only before the match scene replaces it.
    auto* play = w.FindObjectOfType<menu_worldmap::MapPlay>(true);
    w.TapOn("LevelPlay");
    EXPECT_TRUE(play->played());
    EXPECT_FALSE(play->Play(LevelSelected::level1)) << "once per scene life";
    ASSERT_TRUE(w.ReachScene(TrucoScene::GAME));
    // The client itself must be offline; reaching the match scene alone would not prove that.
    EXPECT_TRUE(w.Service<platform::rooms::Client>().offline());
    EXPECT_EQ(TrucoRoom::GetGameMode(Varnel::BaseNetworking::NetRoom::RoomProperties()), GameMode::TROFEU);
    EXPECT_EQ(TrucoRoom::GetGameLevel(Varnel::BaseNetworking::NetRoom::RoomProperties()), GameLevel::HOME);
}

// The quick match of the menu, as far as the map uses it.
struct FakeRoom : IPlayerRoomController {
    int plays = 0;
    void PlayButton() override { ++plays; }
    void JoinRoomSetup() override {}
};

TEST(MenuWorldMapTest, AnOnlinePlayRunsTheQuickMatchOnTheLevelsTable) {
    Menu m(false);
    auto& w = m.world;
    FakeRoom room;
    // The hub now points at a local object that is destroyed before the menu, so it has to be
    // unregistered at the end of the test.
    VNTools::Register<IPlayerRoomController>(&room);
    m.OpenMap();
    w.TapOn("MapLevel1");
    ASSERT_TRUE(m.panel->shown());
    // Choosing online changes the panel's game type, and the play button then takes the quick
    // match instead of the offline room.
    w.TapOn("LevelOnline");
    EXPECT_EQ(m.panel->gameType, GameType::Online);
    w.TapOn("LevelPlay");
    EXPECT_EQ(room.plays, 1);
    // The online way alone sets this in Play, to carry the level's scenery to the table.
    EXPECT_TRUE(VNTools::GameController()->forceMyMap);
    EXPECT_TRUE(VNTools::GameController()->GetPlayingMap());
    EXPECT_EQ(VNTools::Profile()->User()->MainConfig.LevelSelected, LevelSelected::level1);
    // Nothing clears played_ after an online play, so the second tap must not reach the room
    // controller.
    w.TapOn("LevelPlay");
    EXPECT_EQ(room.plays, 1) << "once per scene life";
    VNTools::Unregister<IPlayerRoomController>(&room);
}

// The room client hangs while disconnecting: after 10 s on the game clock the entry gives up with
// a toast, and the play can be pressed again.
TEST(MenuWorldMapTest, TheOfflineEntryGivesUpAfterTenSeconds) {
    // The factory is replaced before the sign-in, so each link the client opens in this test is
    // one that hangs.
    Menu m(false, [](AppTestWorld& w) {
        w.Service<platform::rooms::Client>().setTransportFactory(
            [](platform::engine::World&) { return std::make_unique<HangingTransport>(); });
    });
    auto& w = m.world;
    auto* app = w.FindObjectOfType<TrucoApp>(true);
    ASSERT_NE(app, nullptr);
    // Gives the client a link to let go of; with none open, the offline entry would have nothing
    // to wait for.
    app->Connection->Connect("truco", "sa");
    auto* play = w.FindObjectOfType<menu_worldmap::MapPlay>(true);
    // True although the entry will fail: the answer comes before the wait is over.
    ASSERT_TRUE(play->Play(LevelSelected::level1));
    // The two runs stand on either side of the limit: at 9.5 s the entry still waits, at 10.5 s it
    // has given up.
    w.RunFor(9.5f);
    EXPECT_TRUE(play->connecting());
    EXPECT_TRUE(play->played());
    w.RunFor(1);
    EXPECT_FALSE(play->connecting());
    EXPECT_FALSE(play->played());
    // Left set, the flag would mark the next ordinary match as one from the map.
    EXPECT_FALSE(VNTools::GameController()->GetPlayingMap());
    auto* toast = VNTools::Messages()->toast.Get();
    ASSERT_NE(toast, nullptr);
    EXPECT_EQ(toast->_DescText.Get()->text(), WorldMapTexts::kConnectionFailed);
    EXPECT_EQ(w.activeScene(), static_cast<int>(TrucoScene::MENU));
    // Accepted only because giving up cleared played_; the scene is the same as before.
    EXPECT_TRUE(play->Play(LevelSelected::level1)) << "armed again";
}

// The castle's boss match takes the same way offline, and gives up the same way.
TEST(MenuWorldMapTest, TheCastlesBossMatchGivesUpAfterTenSecondsToo) {
    Menu m(false, [](AppTestWorld& w) {
        w.Service<platform::rooms::Client>().setTransportFactory(
            [](platform::engine::World&) { return std::make_unique<HangingTransport>(); });
    });
    auto& w = m.world;
    auto* app = w.FindObjectOfType<TrucoApp>(true);
    ASSERT_NE(app, nullptr);
    app->Connection->Connect("truco", "sa");
    auto* castle = w.FindObjectOfType<CastleEventView>(true);
    ASSERT_NE(castle, nullptr);
    // A Saturday afternoon: the event runs.
    castle->clock = [] { return DateTime(2026, 12, 26, 15, 0); };
    castle->CheckEventTimer();
    auto* rules = VNTools::GameController();
    // The castle goes offline without MapPlay, so its progress is read from the castleEvent flag
    // of the game controller.
    castle->PlayButton();
    w.RunFor(9.5f);
    EXPECT_TRUE(rules->castleEvent);
    w.RunFor(1);
    // Both flags are taken back, so a later match does not run under the boss match's rules.
    EXPECT_FALSE(rules->castleEvent);
    EXPECT_FALSE(rules->GetPlayingMap());
    EXPECT_EQ(VNTools::Messages()->toast.Get()->_DescText.Get()->text(), WorldMapTexts::kConnectionFailed);
    EXPECT_EQ(w.activeScene(), static_cast<int>(TrucoScene::MENU));
    // The flag rises again on the second press, which shows that the failed try left nothing
    // blocking it.
    castle->PlayButton();
    EXPECT_TRUE(rules->castleEvent) << "armed again";
}

// The tutorial's way offline gives up the same way, and can be tried again.
TEST(MenuWorldMapTest, TheTutorialsOfflineEntryGivesUpAfterTenSecondsToo) {
    Menu m(false, [](AppTestWorld& w) {
        w.Service<platform::rooms::Client>().setTransportFactory(
            [](platform::engine::World&) { return std::make_unique<HangingTransport>(); });
    });
    auto& w = m.world;
    auto* app = w.FindObjectOfType<TrucoApp>(true);
    ASSERT_NE(app, nullptr);
    app->Connection->Connect("truco", "sa");
    auto* tutorial = w.FindObjectOfType<TutorialPlayView>(true);
    ASSERT_NE(tutorial, nullptr);
    // Called directly, without opening the tutorial panel; the variant makes no difference to the
    // wait, and entering() is true while it lasts.
    tutorial->MineiroButton();
    w.RunFor(9.5f);
    EXPECT_TRUE(tutorial->entering());
    w.RunFor(1);
    EXPECT_FALSE(tutorial->entering());
    EXPECT_EQ(VNTools::Messages()->toast.Get()->_DescText.Get()->text(), WorldMapTexts::kConnectionFailed);
    EXPECT_EQ(w.activeScene(), static_cast<int>(TrucoScene::MENU));
    // A second try in the same scene must begin a new wait, so entering() turns true once more.
    tutorial->MineiroButton();
    EXPECT_TRUE(tutorial->entering()) << "armed again";
}

}  // namespace
