/*
 * Answers the trophy road's questions from points and the last collected tier, without changing
 * any record. Stored data enters through TrophyProgress::Read, which brings it into range; the
 * status, collect and alarm rules work on that snapshot, while the badge and slider rules take
 * bare points. TierOf is the common first step for badge, slider, score marker and header look, so
 * they agree on which tier holds the points. The last functions turn a reward or badge into the
 * text or picture name to show.
 */
#include "progression/trophyroad/TrophyRoadRules.h"

#include <algorithm>

#include "playerdata/catalogue/Catalogue.h"
#include "playerdata/catalogue/VNDefinitions.h"
#include "playerdata/records/TrophyRoadData.h"

TrophyProgress TrophyProgress::Read(const TrophyRoadData& road) {
    TrophyProgress p;
    p.Points = std::max(0, static_cast<int>(road.Points));
    // Uses the Points already clamped above, so the best is never below the current total: 40
    // points with a stored best of 30 read as 40 and 40.
    p.BestPoints = std::max(p.Points, static_cast<int>(road.BestPoints));
    p.RewardTier = std::clamp(static_cast<int>(road.RewardTier), 0, TrophyRoadTable::kTiers);
    p.PointsToReceive = std::max(0, static_cast<int>(road.PointsToReceive));
    return p;
}

namespace TrophyRoadRules {

int ToUnlock(int tier) {
    return TrophyRoadTable::GetTrophyRoadData(tier).toUnlock;
}

CellStatus GetStatus(const TrophyProgress& p, int tier) {
    // Tested before the points, so a paid tier stays collected after a loss: RewardTier 5 with 0
    // points still shows tier 5 as collected. Cell 0 is collected from the start, as RewardTier is
    // at least 0 after Read.
    if (p.RewardTier >= tier) return CellStatus::collected;
    if (p.Points < ToUnlock(tier)) return CellStatus::locked;
    return CellStatus::toCollect;
}

bool CanCollect(const TrophyProgress& p, int tier) {
    // The range is checked first, so the table is not asked about a tier outside 1..96. With tier
    // 96 collected, 97 is next in turn but stops here.
    return tier >= 1 && tier <= TrophyRoadTable::kTiers && tier == p.RewardTier + 1 &&
           GetStatus(p, tier) == CellStatus::toCollect;
}

int AlarmCount(const TrophyProgress& p) {
    int reached = 0;
    // Starts at tier 1 because the start cell pays nothing. A best of 20 reaches tiers 1 to 3 (5,
    // 10 and 20); with one collected, two are waiting.
    for (int tier = 1; tier <= TrophyRoadTable::kTiers; ++tier)
        if (ToUnlock(tier) <= p.BestPoints) ++reached;
    return std::max(0, reached - p.RewardTier);
}

int TierOf(int points) {
    return TrophyRoadTable::GetCurrentTier(std::max(0, points));
}

HeaderBadge BadgeOfPoints(int points) {
    HeaderBadge badge;
    badge.band = VNDefinitions::GetReferenceToRanking(TierOf(points));
    // Below the first band the badge keeps its defaults. At 1600 points the tier is 31, which
    // gives band 4, group 2 and level "I".
    if (badge.band < 0) return badge;
    auto ranking = VNDefinitions::RankingTier(badge.band);
    badge.group = ranking[0];
    badge.level = VNDefinitions::ReturnRoman(ranking[1]);
    return badge;
}

bool BandStart(int tier, int& band) {
    const auto& starts = VNDefinitions::trophyRoadsLevels;
    for (std::size_t b = 0; b < starts.size(); ++b)
        if (starts[b] == tier) {
            band = static_cast<int>(b);
            return true;
        }
    // On false, `band` keeps whatever the caller had in it.
    return false;
}

std::vector<int> SliderRequired(int points) {
    const int t = TierOf(points);
    std::vector<int> required;
    // The first entry is the full span of the tier holding the points, not what is left of it.
    // From 14500 (tier 94) the list is 500, 500; from 15000 (tier 95) it is 500, 0; from 15500 it
    // is just 0.
    for (int k = t; k < t + 2; ++k) {
        const bool exists = k + 1 <= TrophyRoadTable::kTiers;
        const int span = exists ? ToUnlock(k + 1) - ToUnlock(k) : 0;
        if (span <= 0) {
            required.push_back(0);
            break;
        }
        required.push_back(span);
    }
    return required;
}

std::array<int, 2> SliderPosition(int points) {
    points = std::max(0, points);
    const int t = TierOf(points);
    const int a = ToUnlock(t);
    const int span = t + 1 <= TrophyRoadTable::kTiers ? std::max(0, ToUnlock(t + 1) - a) : 0;
    // 12 points sit in tier 2, which runs from 10 to 20, giving 2 and 10. Past the last tier the
    // first number goes on growing while the span stays 0: 20000 gives 4500 and 0.
    return {points - a, span};
}

bool HoldsScore(int points, int tier) {
    return TierOf(points) == tier;
}

bool HeaderBackToNormal(const TrophyProgress& p) {
    return TierOf(p.Points) == p.RewardTier;
}

namespace {
// An index out of range falls back to the first entry, and an empty list to a shared empty string.
// The result is a reference, possibly into `list`, so callers copy it before the list can go.
const std::string& EntryOr(const std::vector<std::string>& list, int index) {
    static const std::string none;
    if (index >= 0 && index < static_cast<int>(list.size())) return list[static_cast<std::size_t>(index)];
    return list.empty() ? none : list.front();
}
}  // namespace

std::string ItemPicture(const Catalogue& catalogue, const TrophyRoadDef& def) {
    switch (def.item) {
        case Itens::coins:
            // For coins, idItem is a position in the currency's list of sprites, not a catalogue
            // key.
            return EntryOr(catalogue.currencies.GetValue(CurrenciesEnum::Coins).Sprite, def.idItem);
        case Itens::players:
            return EntryOr(catalogue.players.GetValue(static_cast<RadivuririEnum>(def.idItem)).Sprite, 0);
        default:
            return catalogue.itens.GetValue(def.item).Sprite;
    }
}

std::string ItemName(const Catalogue& catalogue, const TrophyRoadDef& def) {
    switch (def.item) {
        case Itens::coins:
        case Itens::smartPointsDrink:
        case Itens::doubleSeasonPoints:
            return std::to_string(def.amount);
        case Itens::players: {
            auto name = EntryOr(catalogue.players.GetValue(static_cast<RadivuririEnum>(def.idItem)).Name, 0);
            // Cuts at the first space; with no space, find returns npos and substr keeps the whole
            // name.
            return name.substr(0, name.find(' '));
        }
        default:
            return catalogue.itens.GetValue(def.item).Name;
    }
}

std::string BadgePicture(const Catalogue& catalogue, int group) {
    BadgesData badge;
    if (catalogue.badges.TryGet(static_cast<Badges>(group), badge)) return badge.Sprite;
    return catalogue.badges.GetValue(Badges::none).Sprite;
}

std::string ItemIcon(Itens item) {
    switch (item) {
        case Itens::coins:
            return "Icons/coin";
        case Itens::beans:
            return "Icons/bean";
        case Itens::boxNormal:
        case Itens::boxGreat:
        case Itens::boxMega:
        case Itens::boxDeck:
            return "Icons/chest";
        case Itens::doubleSeasonPoints:
            return "Icons/token";
        default:
            return "Icons/gift";
    }
}

std::string BadgeIcon(int group) {
    return "Badges/badge-" + std::to_string(std::max(0, group));
}

}  // namespace TrophyRoadRules
