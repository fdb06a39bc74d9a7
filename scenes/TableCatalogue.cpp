/*
 * Feeds the match table's seats and results from the hub's catalogue. Install puts one adapter of
 * each kind on a world, and each call then looks its record up afresh, since nothing is cached
 * here. A picture goes from id to record to path to sprite; when a step yields nothing, the
 * adapter asks its own fallback catalogue. Both adapters go through the same local helpers, so one
 * trophy count gives one badge and one colour id gives one free gradient on either side.
 */
#include "scenes/TableCatalogue.h"

#include <charconv>
#include <cstdint>
#include <limits>

#include "framework/hub/VNTools.h"
#include "platform/engine/World.h"
#include "playerdata/catalogue/DefinitionsController.h"
#include "playerdata/catalogue/VNDefinitions.h"
#include "playerdata/catalogue/VNPlayerExperience.h"
#include "table/seats/SeatArt.h"

using platform::engine::Color;
using platform::render::Sprite;
using Varnel::Games::ISeatCatalogue;

namespace {

// The record of a key, or the service's placeholder while no catalogue holder is awake.
template <class Service>
auto ValueOf(Service Catalogue::*service, typename Service::Key key) {
    using Record = std::decay_t<decltype(Service().GetValue(key))>;
    // The holder is asked for on each lookup and not kept, so one that wakes after Install is used
    // from the next call on. The record is returned by value, so callers may read it without
    // regard to the holder's lifetime.
    auto* holder = DefinitionsController::Instance();
    return holder ? (holder->*service).GetValue(key) : Record::Placeholder();
}

// The catalogue's picture; none for an empty path or one the resources lack.
std::shared_ptr<Sprite> Picture(platform::engine::World& world, const std::string& path) {
    return path.empty() ? nullptr : Varnel::Games::SeatArt::Load(world, path);
}

// Stops keep the order of the record's list. A text that ParseColour rejects is dropped, so a list
// of two with one malformed text gives a single stop, and the result can be empty.
std::vector<Color> Gradient(int nickColorId, bool premium) {
    const auto record = ValueOf(&Catalogue::gradientNames, static_cast<GradientName>(nickColorId));
    std::vector<Color> stops;
    for (const auto& text : premium ? record.ColorPremium : record.ColorFree)
        if (auto colour = TableCatalogue::ParseColour(text)) stops.push_back(*colour);
    return stops;
}

std::vector<Color> FreeGradient(int nickColorId) {
    return Gradient(nickColorId, false);
}

// Trophies to a rank badge through the trophy road: tier, ranking band, then [badge, step].
std::array<int, 2> RankOf(int trophyPoints) {
    return VNDefinitions::RankingTier(
        VNDefinitions::GetReferenceToRanking(VNDefinitions::GetCurrentTier(trophyPoints)));
}

// The path at `index` of one of the character's lists, or its first when the index is outside it.
std::string FirstPicture(int characterId, int index,
                         Varnel::Games::CharacterPictures list = Varnel::Games::CharacterPictures::Match) {
    const auto record = ValueOf(&Catalogue::players, static_cast<RadivuririEnum>(characterId));
    const auto& paths = list == Varnel::Games::CharacterPictures::Menu ? record.AvatarImage : record.Sprite;
    // With two paths, index 1 gives the second, while 2 or -1 gives the first. An empty path
    // stored inside the range also falls back to the first. An empty list ends as an empty path,
    // which Picture turns into null so that the caller uses its fallback.
    auto path = EntryOrEmpty(paths, index);
    return path.empty() ? EntryOrEmpty(paths, 0) : path;
}

}  // namespace

// "#E03C0B" gives 0xE03C0B, and the digits may be in either case. Six hex digits stay within
// 0xFFFFFF, so the 32-bit value cannot overflow.
std::optional<Color> TableCatalogue::ParseColour(const std::string& text) {
    if (text.size() != 7 || text[0] != '#') return std::nullopt;
    std::uint32_t rgb = 0;
    auto [end, ec] = std::from_chars(text.data() + 1, text.data() + text.size(), rgb, 16);
    // from_chars stops at the first character that is no hex digit and still reports success for
    // what it read. "#E03CZZ" is therefore caught by the end check alone, while "#GG3C0B" fails
    // through the error code.
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return Color::FromRgb(rgb);
}

// Both adapters keep a reference to the world, so they must not outlive it. The catalogue holder
// need not be awake yet.
void TableCatalogue::Install(platform::engine::World& world) {
    Varnel::Games::SeatCatalogue::Set(world, std::make_shared<TableSeatCatalogue>(world));
    Varnel::Games::ResultsCatalogue::Set(world, std::make_shared<TableResultsCatalogue>(world));
}

// --- seats ---

std::vector<Color> TableSeatCatalogue::ColorFree(int nickColorId) const {
    return FreeGradient(nickColorId);
}

std::vector<Color> TableSeatCatalogue::ColorPremium(int nickColorId) const {
    return Gradient(nickColorId, true);
}

std::shared_ptr<Sprite> TableSeatCatalogue::AvatarSprite(int avatarId) {
    // Only ids from 0 to 32767 are cast and looked up; -1 or 40000 goes straight to the fallback.
    if (avatarId >= 0 && avatarId <= std::numeric_limits<std::int16_t>::max()) {
        const auto record = ValueOf(&Catalogue::avatarImages, static_cast<AvatarImages>(avatarId));
        if (auto sprite = Picture(world_, record.Sprite)) return sprite;
    }
    return fallback_.AvatarSprite(avatarId);
}

std::shared_ptr<Sprite> TableSeatCatalogue::CharacterSprite(int characterId) {
    // Index 0 with the default list means the first picture of the match list.
    if (auto sprite = Picture(world_, FirstPicture(characterId, 0))) return sprite;
    return fallback_.CharacterSprite(characterId);
}

std::shared_ptr<Sprite> TableSeatCatalogue::CharacterPicture(int characterId, int index,
                                                             Varnel::Games::CharacterPictures list) {
    if (auto sprite = Picture(world_, FirstPicture(characterId, index, list))) return sprite;
    // The fallback takes neither index nor list, so a character without a loadable picture shows
    // the same figure for each skin and in both lists.
    return fallback_.CharacterSprite(characterId);
}

std::optional<ISeatCatalogue::RankBadge> TableSeatCatalogue::RankingBadge(int trophyPoints) const {
    auto [badge, step] = RankOf(trophyPoints);
    // The step becomes the badge's subTier, the number ReturnRoman turns into the numeral. This
    // adapter fills the optional for any trophy count.
    return RankBadge{badge, step};
}

std::shared_ptr<Sprite> TableSeatCatalogue::BadgeSprite(int badge) {
    // The record is a temporary that lives until the whole initialiser is done, so the path stays
    // valid while Picture reads it.
    if (auto sprite = Picture(world_, ValueOf(&Catalogue::badges, static_cast<Badges>(badge)).Sprite))
        return sprite;
    return fallback_.BadgeSprite(badge);
}

std::string TableSeatCatalogue::ReturnRoman(int subTier) const {
    return VNDefinitions::ReturnRoman(subTier);
}

std::string TableSeatCatalogue::CharacterName(int characterId) const {
    const auto record = ValueOf(&Catalogue::players, static_cast<RadivuririEnum>(characterId));
    auto name = EntryOrEmpty(record.Name, 0);
    // Only the first name of the record counts; when it is missing or empty the fallback makes one
    // from the id, such as "Truqueiro 4242".
    return name.empty() ? fallback_.CharacterName(characterId) : name;
}

// --- results ---

int TableResultsCatalogue::RequiredPoints(int level) const {
    // RequiredPoints and ClassLevel read the same reward entry, so a level's cost and class belong
    // together. The level is passed on unchecked.
    return VNDefinitions::GetCharacterReward(level).requiredPoints;
}

int TableResultsCatalogue::ClassLevel(int level) const {
    return VNDefinitions::GetCharacterReward(level).classLevel;
}

std::shared_ptr<Sprite> TableResultsCatalogue::ClassSprite(int classLevel) {
    // Class pictures come from the definitions component and not from a path. Without that
    // component, or without a sprite for the level, the fallback draws it.
    if (auto* definitions = VNTools::Get<VNDefinitions>())
        if (auto sprite = definitions->GetClassSprite(classLevel)) return sprite;
    return fallback_.ClassSprite(classLevel);
}

std::shared_ptr<Sprite> TableResultsCatalogue::CharacterSprite(int characterId, int skin) {
    // Skins count from 1; one outside the record's pictures shows the first.
    if (auto sprite = Picture(world_, FirstPicture(characterId, skin - 1))) return sprite;
    // The fallback gets the skin as counted from 1, not the index used above: skin 2 is looked up
    // at index 1 but passed on as 2.
    return fallback_.CharacterSprite(characterId, skin);
}

std::array<int, 2> TableResultsCatalogue::RankBadge(int trophyPoints) const {
    return RankOf(trophyPoints);
}

std::shared_ptr<Sprite> TableResultsCatalogue::BadgeSprite(int badge) {
    if (auto sprite = Picture(world_, ValueOf(&Catalogue::badges, static_cast<Badges>(badge)).Sprite))
        return sprite;
    return fallback_.BadgeSprite(badge);
}

std::vector<Color> TableResultsCatalogue::ColorFree(int nickColorId) const {
    return FreeGradient(nickColorId);
}

int TableResultsCatalogue::NextLevelExp(int accountLevel) const {
    return VNPlayerExperience::NextLevelExp(accountLevel);
}
