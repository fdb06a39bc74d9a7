/*
 * Pins down the lookup rules shared by the record services, using small services built in memory
 * and no files. The first test covers keys that are not held, the second duplicate keys and the
 * independence of returned copies.
 */
#include "playerdata/catalogue/ProfileService.h"

#include <gtest/gtest.h>

namespace {

TEST(ProfileService, UnknownKeysAnswerTheProfilesPlaceholder) {
    PlayersService players;
    auto none = players.GetValue(RadivuririEnum::player150);
    EXPECT_EQ(none.Player, RadivuririEnum::none);
    // The character's placeholder key is 1001, not 0, so code testing for a missing character must
    // compare with none.
    EXPECT_EQ(static_cast<int>(none.Player), 1001);
    EXPECT_EQ(none.Desc, "Error");
    EXPECT_EQ(none.Title, "Error");
    EXPECT_EQ(none.DescToUnlock, "Error");
    EXPECT_TRUE(none.Name.empty());
    EXPECT_EQ(EntryOrEmpty(none.Sprite, 0), "");  // screens index a placeholder's lists safely

    EXPECT_EQ(GameLevelService().GetValue(GameLevel::MOON).PuzzleToUnlock, 999);
    EXPECT_EQ(BackDeckService().GetValue(BackCardEnum::Verse02).Creator, "None");
    EXPECT_EQ(RarityService().GetValue(EnumRarity::Rare).Name, "Erro");
    auto achievement = AchievementServices().GetValue(AchievementsEnum::PlayGames);
    EXPECT_EQ(achievement.Name, "No Name");
    EXPECT_EQ(achievement.Desc, "Error");
    EXPECT_EQ(achievement.Achievement, AchievementsEnum::None);

    // TryGet answers false with an all-empty record, not the placeholder.
    GameLevelData level;
    EXPECT_FALSE(GameLevelService().TryGet(GameLevel::BAR, level));
    // The placeholder would say 999. A caller that ignores the false result would take the level
    // as needing no pieces.
    EXPECT_EQ(level.PuzzleToUnlock, 0);
    EXPECT_EQ(level.Name, "");
}

TEST(ProfileService, FirstOfDuplicateKeysWinsAndCopiesAreDetached) {
    FrontData first;
    first.Deck = FrontCardEnum::Deck02;
    first.Name = "Primeiro";
    first.ToUnlock = 40;
    // Copying the first deck gives both the same key. The service keeps both, so the count is 2
    // although one is unreachable by key.
    FrontData second = first;
    second.Name = "Segundo";
    FrontDeckService decks({first, second});
    EXPECT_EQ(decks.GetValue(FrontCardEnum::Deck02).Name, "Primeiro");
    EXPECT_EQ(decks.GetCount(), 2);

    auto copy = decks.GetValue(FrontCardEnum::Deck02);
    copy.Name = "Mudado";
    copy.ToUnlock = 0;
    EXPECT_EQ(decks.GetValue(FrontCardEnum::Deck02).Name, "Primeiro");
    EXPECT_EQ(decks.GetValue(FrontCardEnum::Deck02).ToUnlock, 40);

    // The deck reward box reads a deck through its puzzle view.
    const IPuzzleDefinitions& view = copy;
    EXPECT_EQ(view.GetName(), "Mudado");
    EXPECT_EQ(view.GetToUnlock(), 0);
}

}  // namespace
