/*
 * Answers the results slots' lookups from simple formulas, packaged pictures and the seats' own
 * catalogue. Callers reach it through Of, which keeps one holder service per world and fills it
 * with the placeholder until Set supplies another catalogue.
 */
#include "table/results/ResultsCatalogue.h"

#include <algorithm>

#include "platform/assets/Loader.h"
#include "platform/engine/World.h"
#include "table/seats/SeatCatalogue.h"

namespace Varnel::Games {

namespace {
bool InTable(int level) {
    return level >= 1 && level <= IResultsCatalogue::kMaxLevel;
}
}  // namespace

std::string IResultsCatalogue::ReturnRoman(int step) {
    static const char* const kRoman[] = {"I", "II", "III", "IV"};
    return step >= 0 && step <= 3 ? kRoman[step] : "";
}

int PlaceholderResultsCatalogue::RequiredPoints(int level) const {
    if (!InTable(level)) return 0;
    // Level 1 is the start and costs nothing; then 10 for level 2, 15 for level 3, and 5 more each
    // time up to 175 for level 35.
    return level == 1 ? 0 : 10 + 5 * (level - 2);
}

int PlaceholderResultsCatalogue::ClassLevel(int level) const {
    // Five levels make a class: 1 to 5 give 1, 6 gives 2, and 35 gives 34 / 5 + 1 = 7.
    return InTable(level) ? (level - 1) / 5 + 1 : 0;
}

std::shared_ptr<platform::render::Sprite> PlaceholderResultsCatalogue::ClassSprite(int classLevel) {
    // Clamped so that a class outside 0..7 still names a picture within the range.
    return platform::assets::SpriteLoader("Results", &world_)
        .Load("Classes/classlevel_" + std::to_string(std::clamp(classLevel, 0, 7)));
}

std::shared_ptr<platform::render::Sprite> PlaceholderResultsCatalogue::CharacterSprite(int characterId, int) {
    // One picture per character until the skins have pictures of their own.
    return SeatCatalogue::Of(world_).CharacterSprite(characterId);
}

std::array<int, 2> PlaceholderResultsCatalogue::RankBadge(int trophyPoints) const {
    // The seats' chain, so the player card and the results slot show one badge for one count.
    auto rank = SeatCatalogue::Of(world_).RankingBadge(trophyPoints);
    if (!rank) return {0, 0};
    return {rank->badge, rank->subTier};
}

std::shared_ptr<platform::render::Sprite> PlaceholderResultsCatalogue::BadgeSprite(int badge) {
    return platform::assets::SpriteLoader("Results", &world_)
        .Load("Badges/badge_" + std::to_string(std::clamp(badge, 0, 6)));
}

std::vector<platform::engine::Color> PlaceholderResultsCatalogue::ColorFree(int nickColorId) const {
    return SeatCatalogue::Of(world_).ColorFree(nickColorId);
}

// Levels below 2 need 40, level 2 needs 50, level 149 needs 1520, and from 150 on it is a flat
// 2000.
int PlaceholderResultsCatalogue::NextLevelExp(int accountLevel) const {
    if (accountLevel > 149) return 2000;
    if (accountLevel >= 2) return 10 * accountLevel + 30;
    return 40;
}

// The reference is owned by the holder, so a later Set may end its life; look it up again instead
// of storing it.
IResultsCatalogue& ResultsCatalogue::Of(platform::engine::World& world) {
    auto* holder = world.FindService<ResultsCatalogue>();
    if (!holder) holder = &world.SetService(std::make_shared<ResultsCatalogue>());
    if (!holder->catalogue) holder->catalogue = std::make_shared<PlaceholderResultsCatalogue>(world);
    return *holder->catalogue;
}

// Setting null brings the placeholder back at the next Of.
void ResultsCatalogue::Set(platform::engine::World& world, std::shared_ptr<IResultsCatalogue> catalogue) {
    auto* holder = world.FindService<ResultsCatalogue>();
    if (!holder) holder = &world.SetService(std::make_shared<ResultsCatalogue>());
    holder->catalogue = std::move(catalogue);
}

}  // namespace Varnel::Games
