/*
 * Answers lookups into tables compiled into the program and turns a trophy count into a ranking
 * badge. The badge path runs through GetCurrentTier, GetReferenceToRanking, RankingTier and, for
 * the step, ReturnRoman: 15500 trophies give tier 96, band 28, group 8 and step "I". These lookups
 * are static and need no instance. GetClassSprite does need one, because it reads the dictionary
 * that Awake fills from classSprites, so the sprites have to be assigned before Awake runs.
 */
#include "playerdata/catalogue/VNDefinitions.h"

#include <algorithm>
#include <cctype>

#include "framework/hub/VNTools.h"
#include "platform/engine/Log.h"
#include "playerdata/catalogue/TrophyRoadTable.h"

namespace {

// Row i holds level i + 1, so inserting or moving a row renumbers the levels after it. With the
// size fixed at 35, an extra row fails to compile, but a missing one silently leaves a zero row at
// the end. classLevel rises at level 5 and at each fifth level after it, reaching 8 at level 35.
const std::array<VNDefinitions::PlayerTrophyLevelsDef, 35> kCharacterLevels = {{
    {0, 0, 1, Itens::none, 1, 0, 0, CurrenciesEnum::free},                         // level 1
    {50, 50, 1, Itens::avatarImage, 0, 1, 0, CurrenciesEnum::free},                // level 2
    {100, 50, 1, Itens::boxRadio, 1, 1, 300, CurrenciesEnum::Coins},               // level 3
    {150, 50, 1, Itens::doubleSeasonPoints, 0, 100, 40, CurrenciesEnum::Coins},    // level 4
    {200, 50, 2, Itens::boxRadio, 6, 1, 100, CurrenciesEnum::Coins},               // level 5
    {300, 100, 2, Itens::beans, 1, 5, 500, CurrenciesEnum::Coins},                 // level 6
    {400, 100, 2, Itens::boxRadio, 5, 1, 300, CurrenciesEnum::Coins},              // level 7
    {500, 100, 2, Itens::doubleSeasonPoints, 7, 100, 40, CurrenciesEnum::Beans},   // level 8
    {600, 100, 2, Itens::boxRadio, 2, 1, 100, CurrenciesEnum::Beans},              // level 9
    {700, 100, 3, Itens::boxDeck, 0, 1, 100, CurrenciesEnum::Coins},               // level 10
    {800, 100, 3, Itens::boxRadio, 7, 1, 300, CurrenciesEnum::Coins},              // level 11
    {900, 100, 3, Itens::doubleSeasonPoints, 0, 100, 40, CurrenciesEnum::Coins},   // level 12
    {1000, 100, 3, Itens::boxRadio, 3, 1, 50, CurrenciesEnum::Beans},              // level 13
    {1200, 200, 3, Itens::boxGreat, 1, 1, 100, CurrenciesEnum::Coins},             // level 14
    {1400, 200, 4, Itens::doubleSeasonPoints, 0, 100, 40, CurrenciesEnum::Coins},  // level 15
    {1600, 200, 4, Itens::boxRadio, 4, 1, 100, CurrenciesEnum::Coins},             // level 16
    {1800, 200, 4, Itens::doubleSeasonPoints, 1, 100, 40, CurrenciesEnum::Coins},  // level 17
    {2000, 200, 4, Itens::boxRadio, 1, 1, 0, CurrenciesEnum::free},                // level 18
    {2200, 200, 4, Itens::boxRadio, 7, 1, 100, CurrenciesEnum::Beans},             // level 19
    {2400, 200, 5, Itens::boxGreat, 0, 1, 100, CurrenciesEnum::Coins},             // level 20
    {2700, 300, 5, Itens::boxRadio, 2, 1, 100, CurrenciesEnum::Coins},             // level 21
    {3000, 300, 5, Itens::boxRadio, 4, 1, 100, CurrenciesEnum::Coins},             // level 22
    {3300, 300, 5, Itens::doubleSeasonPoints, 2, 100, 40, CurrenciesEnum::Coins},  // level 23
    {3600, 300, 5, Itens::boxRadio, 6, 1, 100, CurrenciesEnum::Coins},             // level 24
    {4000, 400, 6, Itens::boxGreat, 4, 1, 0, CurrenciesEnum::free},                // level 25
    {4400, 400, 6, Itens::boxRadio, 5, 1, 100, CurrenciesEnum::Coins},             // level 26
    {4800, 400, 6, Itens::boxRadio, 7, 1, 100, CurrenciesEnum::Coins},             // level 27
    {5200, 400, 6, Itens::doubleSeasonPoints, 0, 100, 40, CurrenciesEnum::Coins},  // level 28
    {5600, 400, 6, Itens::boxRadio, 3, 1, 0, CurrenciesEnum::free},                // level 29
    {6000, 400, 7, Itens::boxGreat, 0, 1, 0, CurrenciesEnum::free},                // level 30
    {6400, 400, 7, Itens::doubleSeasonPoints, 0, 200, 60, CurrenciesEnum::Beans},  // level 31
    {6800, 400, 7, Itens::boxRadio, 1, 1, 100, CurrenciesEnum::Beans},             // level 32
    {7200, 400, 7, Itens::boxRadio, 3, 1, 100, CurrenciesEnum::Coins},             // level 33
    {7800, 400, 7, Itens::beans, 1, 10, 0, CurrenciesEnum::free},                  // level 34
    {8200, 400, 8, Itens::goldenPlayer, 1, 1, 0, CurrenciesEnum::free},            // level 35
}};

}  // namespace

void VNDefinitions::Awake() {
    VNTools::Register<VNDefinitions>(this);
    // Lets Awake run again with new sprites: emplace keeps a key that is already there, so old
    // pictures would otherwise stay. For the same reason the first of two sprites with the same
    // key wins.
    classImagesDic.clear();
    for (auto& sprite : classSprites)
        if (sprite) classImagesDic.emplace(ClassKey(sprite->name), sprite);
}

void VNDefinitions::OnDestroy() {
    VNTools::Unregister<VNDefinitions>(this);
}

// Trims white space at both ends and lowers the case, so "  ClassLevel_3 " becomes "classlevel_3",
// the form GetClassSprite asks for.
std::string VNDefinitions::ClassKey(const std::string& name) {
    // The lambdas take unsigned char because isspace and tolower are undefined for negative char
    // values.
    auto begin = std::find_if_not(name.begin(), name.end(), [](unsigned char c) { return std::isspace(c); });
    auto end = std::find_if_not(name.rbegin(), name.rend(), [](unsigned char c) { return std::isspace(c); });
    // For a name of white space alone, begin sits at the end of name and end.base() at its start;
    // the comparison turns that reversed range into an empty key.
    std::string key(begin, end.base() > begin ? end.base() : begin);
    std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) { return std::tolower(c); });
    return key;
}

std::string VNDefinitions::GetRarityName(EnumRarity rarity) {
    static constexpr const char* kNames[] = {RarityNone,     RarityInitial,   RarityTrophyRoad, RarityRare,
                                             RarityMythical, RarityLegendary, RarityChromatic};
    // The texts stand in the order of the enum values, so a new rarity needs its text at the
    // matching index and a higher bound below. A value outside 0 to 6 gives "Error" instead of
    // reading past the array.
    auto i = static_cast<int>(rarity);
    return i >= 0 && i <= 6 ? kNames[i] : RarityError;
}

std::string VNDefinitions::GetPlayerStatus(PlayerStatus status) {
    static constexpr const char* kTexts[] = {
        StatusNone, StatusOff, StatusMenu, StatusWaitingStartMatch, StatusBetweenMatch, StatusEndGame};
    auto i = static_cast<int>(status);
    return i >= 0 && i <= 5 ? kTexts[i] : StatusError;
}

VNDefinitions::PlayerTrophyLevelsDef VNDefinitions::GetCharacterReward(int characterLevel) {
    // Levels count from 1 and rows from 0: level 35 reads row 34, while 0 and 36 return before an
    // index is formed.
    if (characterLevel < 1 || characterLevel > 35) return {};
    return kCharacterLevels[static_cast<std::size_t>(characterLevel - 1)];
}

// Copies the odds row of the box into a list of keys and weights, with the no-piece entry first.
// Each row adds up to 100, as in 70 + 9 + 9 + 12 for boxMega, and edits must keep that sum. A box
// without a row gives Id none and an empty list.
VNDefinitions::DrawItens VNDefinitions::GetDrawPuzzlePoints(Itens box) {
    struct Odds {
        Itens box;
        double none, p170, p180, p190;
    };
    static constexpr Odds kOdds[] = {
        {Itens::boxNormal, 90, 4, 3, 3}, {Itens::boxGreat, 80, 7, 6, 7}, {Itens::boxMega, 70, 9, 9, 12}};
    DrawItens result;
    for (const auto& odds : kOdds) {
        if (odds.box != box) continue;
        result.Id = box;
        auto add = [&](RadivuririEnum key, double weight) {
            result.keyItens.emplace_back(GenericObject().AddObject(key), weight);
        };
        add(RadivuririEnum::none, odds.none);
        add(RadivuririEnum::player170, odds.p170);
        add(RadivuririEnum::player180, odds.p180);
        add(RadivuririEnum::player190, odds.p190);
    }
    return result;
}

std::shared_ptr<platform::render::Sprite> VNDefinitions::GetClassSprite(int rankClass) const {
    auto it = classImagesDic.find("classlevel_" + std::to_string(rankClass));
    if (it != classImagesDic.end()) return it->second;
    platform::engine::Log::Error("Erro ao carregar sprite {}", rankClass);
    return nullptr;
}

VNDefinitions::BoxesDef VNDefinitions::GetBoxDefinition(EnumBoxes box) {
    // Box 1 is named "Caixa Grande" and box 2 "Caixa Normal", as the daily offer shows them.
    switch (box) {
        case EnumBoxes::boxNormal:
            return {BoxBig, BoxDescExclusive, 1, 200, CurrenciesEnum::Coins};
        case EnumBoxes::boxGreat:
            return {BoxNormal, BoxDescExclusive, 1, 30, CurrenciesEnum::Beans};
        case EnumBoxes::boxMega:
            return {BoxMaster, BoxDescExclusive, 1, 60, CurrenciesEnum::Beans};
    }
    // Reached when no case matches, for instance by a number cast to EnumBoxes.
    return {"---", "---", 0, 0, CurrenciesEnum::none};
}

int VNDefinitions::GetCurrentTier(int trophyPoints) {
    return TrophyRoadTable::GetCurrentTier(trophyPoints);
}

int VNDefinitions::GetReferenceToRanking(int tier) {
    if (tier < trophyRoadsLevels.front()) return -1;
    // Finds the last band that starts at or below the tier: 95 lies between 91 and 96, so it gives
    // band 27. This relies on trophyRoadsLevels being in ascending order. Stopping at i + 1 keeps
    // the look-ahead inside the array.
    for (std::size_t i = 0; i + 1 < trophyRoadsLevels.size(); ++i)
        if (tier < trophyRoadsLevels[i + 1]) return static_cast<int>(i);
    return static_cast<int>(trophyRoadsLevels.size()) - 1;
}

std::array<int, 2> VNDefinitions::RankingTier(int band) {
    // Band -1 would otherwise come out as group 1, step -1, since integer division and remainder
    // round toward zero.
    if (band < 0) return {0, 0};
    // Four bands share a group, so band 37 gives group 10, step 1, which ReturnRoman shows as
    // "II".
    return {band / 4 + 1, band % 4};
}

std::string VNDefinitions::ReturnRoman(int step) {
    static constexpr const char* kRoman[] = {"I", "II", "III", "IV"};
    return step >= 0 && step <= 3 ? kRoman[step] : "";
}

std::array<int, 2> VNDefinitions::GetSuitNumber(int cardFaceId) {
    // Subtracting 1 first keeps 10 in the first group of ten: 10 gives [0, 10] and 11 gives [1,
    // 1].
    int first = (cardFaceId - 1) / 10;
    return {first, cardFaceId - 10 * first};
}
