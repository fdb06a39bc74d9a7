#include "scenes/MenuWorldMap.h"

#include <gtest/gtest.h>

#include "framework/hub/VNTools.h"
#include "framework/sceneflow/VNScenes.h"
#include "framework/settings/VNGameController.h"
#include "match/net/NetRoom.h"
#include "match/net/TrucoRoom.h"
#include "platform/render/Renderer.h"
#include "playerdata/records/User.h"
#include "playerdata/records/VNProfileController.h"
#include "progression/menu/MenuChain.h"
#include "progression/worldmap/ObjectiveReachedView.h"
#include "scenes/testing/AppTestWorld.h"

namespace {
using namespace Varnel::Games;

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
    ASSERT_TRUE(play->Play(LevelSelected::level1));
    EXPECT_FALSE(play->Play(LevelSelected::level1));
    ASSERT_TRUE(world.ReachScene(TrucoScene::GAME));
    EXPECT_TRUE(VNTools::GameController()->GetPlayingMap());
    EXPECT_EQ(TrucoRoom::GetGameLevel(Varnel::BaseNetworking::NetRoom::RoomProperties()), GameLevel::HOME);
    auto* profile = VNTools::Profile();
    EXPECT_EQ(profile->User()->MainConfig.LevelSelected, LevelSelected::level1);

    // As the match's trophies would leave it.
    profile->GetWorldLevel(LevelSelected::level1).Points = 50;
    VNTools::GameController()->SetPlayingMap(false);
    VNTools::Scene()->Load(TrucoScene::MENU, LoadingType::fadeLoading, RemoteConfigEnum::none);
    ASSERT_TRUE(world.ReachScene(TrucoScene::MENU));
    world.RunFrames(3);
    EXPECT_EQ(profile->GetWorldLevel(LevelSelected::level1).LevelStatusEnum, LevelStatus::completed);
    EXPECT_EQ(profile->GetWorldLevel(LevelSelected::level2).LevelStatusEnum, LevelStatus::canUnlock);
    EXPECT_EQ(profile->GetWorldLevel(LevelSelected::levelPuzzle120).LevelStatusEnum, LevelStatus::canUnlock);

    // The chain waits on the objective panel until the player continues.
    auto* panel = world.FindObjectOfType<ObjectiveReachedView>(true);
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->shown());
    auto* chain = world.FindObjectOfType<MenuChain>(true);
    ASSERT_NE(chain, nullptr);
    EXPECT_TRUE(chain->Running());
    world.RunFor(4);  // the themed loading fades out
    world.TapOn("ObjectiveContinue");
    EXPECT_FALSE(panel->shown());
    EXPECT_FALSE(chain->Running());
    EXPECT_TRUE(panel->checkedOnce);
}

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
    void SetLevel(LevelSelected level, LevelStatus status, int points) {
        auto& r = profile->GetWorldLevel(level);
        r.LevelStatusEnum = status;
        r.Points = points;
    }
    scenes::testing::AppTestWorld world;
    ObjectiveReachedView* panel = nullptr;
    VNProfileController* profile = nullptr;
};

const platform::engine::Color kCream = platform::engine::Color::FromRgb(0xF4F1E8);
const platform::engine::Color kRed = platform::engine::Color::FromRgb(0xE8343C);
const platform::engine::Color kGold = platform::engine::Color::FromRgb(0xF2B632);

TEST(MenuWorldMapTest, TheObjectivePanelOfATrophyLevelAndOfAPieceOffer) {
    MenuWithPanel m(true);
    auto& w = m.world;
    ASSERT_NE(m.panel, nullptr);
    ASSERT_NE(m.profile, nullptr);
    // A completed level won again, after a match: the table's pieces are offered.
    m.SetLevel(LevelSelected::level3, LevelStatus::completed, 8);
    ASSERT_TRUE(m.panel->GetWorldMapProgress(LevelSelected::level3, false));
    w.RunFor(0.5f);
    w.Render();
    w.SaveArtifact("objective_piece_offer.png");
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
    ASSERT_TRUE(m.panel->GetWorldMapProgress(LevelSelected::level2, true));
    w.RunFor(0.5f);
    w.Render();
    w.SaveArtifact("objective_trophy_level.png");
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
    m.SetLevel(LevelSelected::levelPuzzle120, LevelStatus::available, 1);
    auto& character = m.profile->GetTruqueiro(RadivuririEnum::player120);
    const int before = character.PuzzleAmount;
    ASSERT_TRUE(m.panel->GetWorldMapProgress(LevelSelected::levelPuzzle120, true));
    const int amount = m.panel->amountToWin;
    EXPECT_TRUE(amount == 1 || amount == 2);
    w.TapOn("ObjectiveCollect");
    w.RunFor(1);
    EXPECT_FALSE(m.panel->shown());
    EXPECT_EQ(m.profile->GetTruqueiro(RadivuririEnum::player120).PuzzleAmount - before, amount);
    EXPECT_EQ(m.profile->GetWorldLevel(LevelSelected::levelPuzzle120).LevelStatusEnum,
              LevelStatus::gamePuzzleCompleted);
}

}  // namespace
