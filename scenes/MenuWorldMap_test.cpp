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
}

}  // namespace
