/*
 * Turns a player's record into the figures a profile shows, and decides which account ids and
 * avatars are acceptable. The functions share no state: each works from its arguments and, where
 * needed, the catalogue passed in. A record that came from elsewhere goes through Sanitise first,
 * so that StatsOf and BadgeOf then work on values within range.
 */
#include "menus/profile/ProfileRules.h"

#include <fmt/format.h>

#include "playerdata/catalogue/Catalogue.h"
#include "playerdata/catalogue/VNDefinitions.h"

namespace ProfileRules {

std::string GetNiceTime(std::int64_t secondsPlayed) {
    // Zero and negative times count as no minutes, so -30 ends at the new-account line. Division
    // drops the remainder: 3599 s is 59 minutes.
    const std::int64_t minutes = secondsPlayed > 0 ? secondsPlayed / 60 : 0;
    // Whole hours: a day and more still reads as its hours.
    if (const auto hours = minutes / 60; hours >= 1) return fmt::format("{:02} {}", hours, kHours);
    if (minutes >= 1) return fmt::format("{:02} {}", minutes, kMinutes);
    return kJustCreated;
}

Stats StatsOf(User& user) {
    auto total = [&](AchievementsEnum id) { return static_cast<int>(user.GetAchievement(id).TotalReached); };
    Stats s;
    s.trophies = total(AchievementsEnum::PlayerTrophies);
    s.friendly = total(AchievementsEnum::FriendlyMatch);
    s.streak = total(AchievementsEnum::HighestWinStreak);
    s.solo = total(AchievementsEnum::TotalSoloWins);
    s.duo = total(AchievementsEnum::TotalDuoWins);
    // Derived, not stored: 11 solo wins, 7 duo wins and 5 losses give 23. Friendly matches are not
    // added.
    s.played = s.solo + s.duo + total(AchievementsEnum::TotalLosses);
    return s;
}

// The tier pair holds the badge group, which is also the catalogue key, and the step within it.
// With no catalogue or no record for the group the whole badge stays blank.
Badge BadgeOf(int trophyPoints, const Catalogue* catalogue) {
    const auto pair = VNDefinitions::RankingTier(
        VNDefinitions::GetReferenceToRanking(VNDefinitions::GetCurrentTier(trophyPoints)));
    BadgesData record;
    if (!catalogue || !catalogue->badges.TryGet(static_cast<Badges>(pair[0]), record)) return {};
    Badge badge;
    badge.group = pair[0];
    badge.name = record.Name;
    if (badge.group > 0) badge.roman = VNDefinitions::ReturnRoman(pair[1]);
    return badge;
}

void Sanitise(User& user, const Catalogue* catalogue) {
    AvatarImagesData avatar;
    // The order matters: the catalogue is tested for null before the lookup, so without one any
    // avatar becomes the placeholder.
    const bool known = user.AvatarID != AvatarImages::none &&
                       static_cast<int>(user.AvatarID) != kSocialAvatar && catalogue &&
                       catalogue->avatarImages.TryGet(user.AvatarID, avatar);
    if (!known) user.AvatarID = AvatarImagesData::Placeholder().Avatar;
    // Valid colours run from 0 to kColourCount - 1: 11 stays, 12 becomes 0.
    if (user.NickColorID < 0 || user.NickColorID >= kColourCount) user.NickColorID = 0;
    if (user.PremiumTier != 0 && user.PremiumTier != 1) user.PremiumTier = 0;
    if (user.TrophyRoadData.Points < 0) user.TrophyRoadData.Points = 0;
    if (user.Level < 0) user.Level = 0;
    if (user.Experience < 0) user.Experience = 0;
}

bool IsAccountId(const std::string& uid) {
    if (uid.empty() || uid.size() > 128) return false;
    // Read as unsigned, so UTF-8 bytes from 0x80 up do not turn negative and fail the
    // control-character test.
    for (unsigned char c : uid)
        if (c < 0x20 || c == '/' || c == '.' || c == '#' || c == '$' || c == '[' || c == ']') return false;
    return true;
}

std::vector<int> ListedAvatars(const Catalogue& catalogue) {
    std::vector<int> ids;
    for (const auto& record : catalogue.avatarImages.records()) {
        const int id = static_cast<int>(record.Avatar);
        if (id == 0 || id == kSocialAvatar || !record.availabled) continue;
        ids.push_back(id);
    }
    return ids;
}

}  // namespace ProfileRules
