/*
 * Gives each world one catalogue view that the seats ask for colours, pictures and rank badges. Of
 * and Set both go through the world's SeatCatalogue service, which starts with a placeholder and
 * returns to one when Set is given null. The placeholder turns ids into picture paths and loads
 * them through SeatArt.
 */
#include "table/seats/SeatCatalogue.h"

#include <string>

#include "platform/engine/World.h"
#include "table/seats/SeatArt.h"

namespace Varnel::Games {

namespace {
constexpr int kPointsPerBand = 100;
constexpr int kBandsPerBadge = 4;
// The packaged badges are 0 (none) to 9.
constexpr int kLastBadge = 9;
}  // namespace

std::optional<ISeatCatalogue::RankBadge> ISeatCatalogue::RankingBadge(int trophyPoints) const {
    if (trophyPoints < 0) return std::nullopt;
    const int band = trophyPoints / kPointsPerBand - 1;
    if (band < 0) return RankBadge{0, 0};
    // 730 points give band 6, so badge 6 / 4 + 1 = 2 and sub-tier 6 % 4 = 2.
    const int badge = band / kBandsPerBadge + 1;
    // Band 35 is the last of badge 9, so from 3700 points on the result stays at badge 9, sub-tier
    // 3.
    if (badge > kLastBadge) return RankBadge{kLastBadge, kBandsPerBadge - 1};
    return RankBadge{badge, band % kBandsPerBadge};
}

std::string ISeatCatalogue::ReturnRoman(int subTier) const {
    static constexpr const char* kRoman[] = {"I", "II", "III", "IV"};
    return subTier >= 0 && subTier <= 3 ? kRoman[subTier] : "";
}

std::string ISeatCatalogue::CharacterName(int characterId) const {
    return "Truqueiro " + std::to_string(characterId);
}

std::vector<platform::engine::Color> PlaceholderSeatCatalogue::ColorFree(int) const {
    return {};
}

std::shared_ptr<platform::render::Sprite> PlaceholderSeatCatalogue::AvatarSprite(int avatarId) {
    // A picture that fails to load falls through to avatar 0, just as a negative id does.
    if (avatarId >= 0)
        if (auto sprite = SeatArt::Load(world_, "Avatars/avatar-" + std::to_string(avatarId))) return sprite;
    return SeatArt::Load(world_, "Avatars/avatar-0");
}

std::shared_ptr<platform::render::Sprite> PlaceholderSeatCatalogue::CharacterSprite(int characterId) {
    if (characterId < 0) return nullptr;
    return SeatArt::Load(world_, "Players/Player_" + std::to_string(characterId) + "/Head_1/Front_Head");
}

std::shared_ptr<platform::render::Sprite> PlaceholderSeatCatalogue::BadgeSprite(int badge) {
    if (badge < 0) return nullptr;
    return SeatArt::Load(world_, "Badges/badge-" + std::to_string(badge));
}

SeatCatalogue::SeatCatalogue(platform::engine::World& world)
    : catalogue_(std::make_shared<PlaceholderSeatCatalogue>(world)) {}

ISeatCatalogue& SeatCatalogue::Of(platform::engine::World& world) {
    // The reference is good only while the catalogue is still owned; Set drops the holder's share
    // of it.
    return *world.Service<SeatCatalogue>().catalogue_;
}

void SeatCatalogue::Set(platform::engine::World& world, std::shared_ptr<ISeatCatalogue> catalogue) {
    auto& holder = world.Service<SeatCatalogue>();
    holder.catalogue_ = catalogue ? std::move(catalogue) : std::make_shared<PlaceholderSeatCatalogue>(world);
}

}  // namespace Varnel::Games
