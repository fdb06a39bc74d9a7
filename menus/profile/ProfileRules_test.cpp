/*
 * Checks the profile rules with tables of inputs and expected results, without building a screen.
 * The badge and sanitising tests run against the catalogue loaded from the default folder, so they
 * also depend on its content; the others use literals or a small catalogue made on the spot.
 * Boundary values sit next to each other in the tables, so a shifted limit fails on a named case.
 */
#include "menus/profile/ProfileRules.h"

#include <gtest/gtest.h>

#include "playerdata/catalogue/Catalogue.h"
#include "playerdata/catalogue/CatalogueLoader.h"

namespace {

// Loaded on the first call and kept for the rest of the run; the tests share it by const reference
// and must not rely on changing it.
const Catalogue& Shipped() {
    static const Catalogue catalogue = CatalogueLoader::Load(CatalogueLoader::DefaultFolder()).catalogue;
    return catalogue;
}

// The pairs 59/60 and 3599/3600 fix both switches of unit. The two digits are a minimum width, so
// 100 hours prints in full, and 25 hours does not roll over into days.
TEST(ProfileRules, TimePlayedReadsWholeHoursThenMinutesThenTheNewAccountLine) {
    const struct {
        std::int64_t seconds;
        const char* shown;
    } cases[] = {
        {0, "Conta criada agora."},   {59, "Conta criada agora."},
        {-30, "Conta criada agora."}, {60, "01 Minutos"},
        {90, "01 Minutos"},           {59 * 60 + 59, "59 Minutos"},
        {3600, "01 Horas"},           {3 * 3600 + 5 * 60, "03 Horas"},
        {25 * 3600, "25 Horas"},      {100 * 3600 + 59, "100 Horas"},
    };
    for (const auto& c : cases) EXPECT_EQ(ProfileRules::GetNiceTime(c.seconds), c.shown) << c.seconds << " s";
}

TEST(ProfileRules, StatisticsComeFromTheAchievementsAndPlayedSumsWinsAndLosses) {
    User user;
    const struct {
        AchievementsEnum id;
        int total;
    } totals[] = {{AchievementsEnum::PlayerTrophies, 700}, {AchievementsEnum::FriendlyMatch, 4},
                  {AchievementsEnum::HighestWinStreak, 6}, {AchievementsEnum::TotalSoloWins, 11},
                  {AchievementsEnum::TotalDuoWins, 7},     {AchievementsEnum::TotalLosses, 5}};
    for (const auto& t : totals) user.GetAchievement(t.id).TotalReached = t.total;
    // The expected 23 is 11 + 7 + 5. The totals differ from one another, so two swapped fields
    // would show up.
    EXPECT_EQ(ProfileRules::StatsOf(user), (ProfileRules::Stats{700, 4, 6, 11, 7, 23}));
    // A user with no achievements set must give zeros, not fail.
    User fresh;
    EXPECT_EQ(ProfileRules::StatsOf(fresh), ProfileRules::Stats{});
}

TEST(ProfileRules, TheBadgeFollowsTheTrophyBandAndFallsBackToNone) {
    const auto none = ProfileRules::BadgeOf(0, &Shipped());
    EXPECT_EQ(none.group, 0);
    EXPECT_EQ(none.roman, "") << "group 0 hides the step";
    EXPECT_EQ(none.name, Shipped().badges.GetValue(Badges::none).Name);
    // The highest band shows a real badge with its step.
    const auto top = ProfileRules::BadgeOf(TrophyRoadData::kMaxPoints, &Shipped());
    // Only a positive group is required, and the name is compared with the catalogue's own, so the
    // badges can be renamed without touching this test.
    EXPECT_GT(top.group, 0);
    EXPECT_FALSE(top.roman.empty());
    EXPECT_EQ(top.name, Shipped().badges.GetValue(static_cast<Badges>(top.group)).Name);
    // Without the catalogue's badge the lookup fails as a whole.
    EXPECT_EQ(ProfileRules::BadgeOf(TrophyRoadData::kMaxPoints, nullptr), ProfileRules::Badge{});
    // A catalogue without records must end the same way as no catalogue: the blank badge.
    Catalogue empty;
    EXPECT_EQ(ProfileRules::BadgeOf(TrophyRoadData::kMaxPoints, &empty), ProfileRules::Badge{});
}

// Each row gives the values put in, then the values expected after Sanitise. The expected avatar 0
// is the placeholder's id. The rows need a catalogue that has avatar 1 and lacks 31000.
TEST(ProfileRules, AnotherPlayersOutOfRangeIdsFallBackToThePlaceholders) {
    const struct {
        const char* why;
        int avatar, colour, premium, points;
        int shownAvatar, shownColour, shownPremium, shownPoints;
    } cases[] = {
        {"all in range", 1, 11, 1, 300, 1, 11, 1, 300},
        {"an avatar the catalogue lacks", 31000, 2, 0, 0, 0, 2, 0, 0},
        {"the social picture", ProfileRules::kSocialAvatar, 2, 0, 0, 0, 2, 0, 0},
        {"a colour past the last", 1, 12, 0, 0, 1, 0, 0, 0},
        {"a negative colour", 1, -1, 0, 0, 1, 0, 0, 0},
        {"an unknown tier", 1, 3, 7, 0, 1, 3, 0, 0},
        {"negative points", 1, 3, 0, -50, 1, 3, 0, 0},
    };
    for (const auto& c : cases) {
        // Adds the row's description to a failure, since the four checks below look alike for each
        // row.
        SCOPED_TRACE(c.why);
        User user;
        user.AvatarID = static_cast<AvatarImages>(c.avatar);
        user.NickColorID = c.colour;
        user.PremiumTier = c.premium;
        user.TrophyRoadData.Points = c.points;
        ProfileRules::Sanitise(user, &Shipped());
        EXPECT_EQ(static_cast<int>(user.AvatarID), c.shownAvatar);
        EXPECT_EQ(user.NickColorID, c.shownColour);
        EXPECT_EQ(user.PremiumTier, c.shownPremium);
        EXPECT_EQ(user.TrophyRoadData.Points, c.shownPoints);
    }
}

TEST(ProfileRules, AnAccountIdNamesOneNodeOnly) {
    const struct {
        const char* uid;
        bool ok;
    } cases[] = {{"aB3xYz09", true}, {"", false},    {"a/b", false},  {"..", false},
                 {"a#b", false},     {"a$b", false}, {"a[0]", false}, {"a\nb", false}};
    for (const auto& c : cases) EXPECT_EQ(ProfileRules::IsAccountId(c.uid), c.ok) << c.uid;
}

// None and the social picture are marked available here, so they can only be dropped by their ids;
// avatar 2 is dropped by its flag alone. The result must also keep the catalogue's order.
TEST(ProfileRules, ThePickerListsOnlyAvailableAvatarsAndNeverNoneOrTheSocialPicture) {
    std::vector<AvatarImagesData> records = {
        {AvatarImages::none, "", "", 0, 0, true},
        {static_cast<AvatarImages>(1), "", "", 0, 0, true},
        {static_cast<AvatarImages>(2), "", "", 0, 0, false},
        {static_cast<AvatarImages>(ProfileRules::kSocialAvatar), "", "", 0, 0, true},
        {static_cast<AvatarImages>(7), "", "", 0, 0, true},
    };
    Catalogue catalogue;
    catalogue.avatarImages = AvatarsImagesService(records);
    EXPECT_EQ(ProfileRules::ListedAvatars(catalogue), (std::vector<int>{1, 7}));
}

}  // namespace
