#include "scenes/MenuWorldMap.h"

#include <gtest/gtest.h>

#include "match/net/TrucoRoom.h"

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

}  // namespace
