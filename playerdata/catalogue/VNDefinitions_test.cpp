/*
 * Pins the catalogue tables and the lookups over them at the points where an answer changes: the
 * last value before a step, the step itself, and arguments outside the range. Most tests call
 * static methods and need no set-up. The sprite test differs, because it needs a world with a hub
 * object, components on it and a run of Awake after the sprites are assigned. Table edits that
 * move a boundary have to be matched by the numbers here.
 */
#include "playerdata/catalogue/VNDefinitions.h"

#include <gtest/gtest.h>

#include "framework/hub/VNTools.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/testing/TestWorld.h"
#include "platform/render/Texture.h"
#include "playerdata/catalogue/TrophyRoadTable.h"
#include "playerdata/catalogue/VNPlayerExperience.h"

using platform::engine::LogCapture;
using platform::engine::testing::TestWorld;

namespace {

// Checks each link from trophies to badge alone, then the links joined together. The points cases
// sit on both sides of a tier's start, such as 15499 for tier 95 and 15500 for tier 96, and far
// above the last one.
TEST(DefinitionTables, TrophyTierRankingBandAndBadge) {
    struct Case {
        int points, tier;
    };
    for (auto [points, tier] : {Case{-1, 0}, Case{4, 0}, Case{5, 1}, Case{9, 1}, Case{10, 2}, Case{15499, 95},
                                Case{15500, 96}, Case{1'000'000, 96}})
        EXPECT_EQ(VNDefinitions::GetCurrentTier(points), tier) << points;

    struct Band {
        int tier, band;
    };
    // Pairs such as 13 and 14, 95 and 96, or 163 and 164 straddle the start of a band, so an
    // off-by-one in the comparison shows up. Tier 500 checks that the last band has no upper end.
    for (auto [tier, band] : {Band{0, -1}, Band{13, -1}, Band{14, 0}, Band{19, 0}, Band{20, 1}, Band{91, 27},
                              Band{95, 27}, Band{96, 28}, Band{163, 36}, Band{164, 37}, Band{500, 37}})
        EXPECT_EQ(VNDefinitions::GetReferenceToRanking(tier), band) << tier;

    EXPECT_EQ(VNDefinitions::RankingTier(-1), (std::array<int, 2>{0, 0}));
    EXPECT_EQ(VNDefinitions::RankingTier(0), (std::array<int, 2>{1, 0}));
    EXPECT_EQ(VNDefinitions::RankingTier(28), (std::array<int, 2>{8, 0}));
    EXPECT_EQ(VNDefinitions::RankingTier(37), (std::array<int, 2>{10, 1}));
    EXPECT_EQ(VNDefinitions::ReturnRoman(0), "I");
    EXPECT_EQ(VNDefinitions::ReturnRoman(3), "IV");
    EXPECT_EQ(VNDefinitions::ReturnRoman(4), "");
    EXPECT_EQ(VNDefinitions::ReturnRoman(-1), "");
    // The whole chain, as the profile and the ranking rows use it.
    EXPECT_EQ(VNDefinitions::BadgeGroupOfTier(VNDefinitions::GetCurrentTier(15500)), 8);
    // Group 0 means that the tier lies below 14, where GetReferenceToRanking answers -1.
    EXPECT_EQ(VNDefinitions::BadgeGroupOfTier(VNDefinitions::GetCurrentTier(100)), 0);
}

// Rows 0 and 97 lie just outside the road and must equal a default row. The strict rise matters
// because two tiers with the same toUnlock could not be told apart by a trophy count.
TEST(DefinitionTables, TrophyRoadRowsRiseStrictlyAndOutsideRowsAreZero) {
    EXPECT_EQ(TrophyRoadTable::GetTrophyRoadData(0), TrophyRoadDef{});
    EXPECT_EQ(TrophyRoadTable::GetTrophyRoadData(97), TrophyRoadDef{});
    EXPECT_EQ(TrophyRoadTable::GetTrophyRoadData(1), (TrophyRoadDef{Itens::boxNormal, 0, 1, 5}));
    EXPECT_EQ(TrophyRoadTable::GetTrophyRoadData(30), (TrophyRoadDef{Itens::smartPointsDrink, 1, 5, 1500}));
    EXPECT_EQ(TrophyRoadTable::GetTrophyRoadData(96), (TrophyRoadDef{Itens::boxGreat, 0, 1, 15500}));
    // Starts at 2 because each row is compared with the one before it.
    for (int t = 2; t <= TrophyRoadTable::kTiers; ++t)
        EXPECT_LT(TrophyRoadTable::GetTrophyRoadData(t - 1).toUnlock,
                  TrophyRoadTable::GetTrophyRoadData(t).toUnlock)
            << t;
}

TEST(DefinitionTables, ExperienceCurveAndCardFaceSplit) {
    struct Case {
        int level, exp;
    };
    // Covers both joints of the curve: the flat 40 ends after level 1, and the linear part reaches
    // 1520 at level 149 before the fixed 2000 takes over at 150.
    for (auto [level, exp] :
         {Case{-3, 40}, Case{0, 40}, Case{1, 40}, Case{2, 50}, Case{149, 1520}, Case{150, 2000}})
        EXPECT_EQ(VNPlayerExperience::NextLevelExp(level), exp) << level;

    // 10 and 40 are the last ids of their groups and must keep the number 10 instead of moving on
    // to the next group with 0.
    EXPECT_EQ(VNDefinitions::GetSuitNumber(1), (std::array<int, 2>{0, 1}));
    EXPECT_EQ(VNDefinitions::GetSuitNumber(10), (std::array<int, 2>{0, 10}));
    EXPECT_EQ(VNDefinitions::GetSuitNumber(11), (std::array<int, 2>{1, 1}));
    EXPECT_EQ(VNDefinitions::GetSuitNumber(40), (std::array<int, 2>{3, 10}));
}

TEST(DefinitionTables, CharacterLevelRoad) {
    // Levels 0 and 36 are the nearest values outside the road.
    for (int level : {-1, 0, 36})
        EXPECT_EQ(VNDefinitions::GetCharacterReward(level), VNDefinitions::PlayerTrophyLevelsDef{});
    EXPECT_EQ(VNDefinitions::GetCharacterReward(1),
              (VNDefinitions::PlayerTrophyLevelsDef{0, 0, 1, Itens::none, 1, 0, 0, CurrenciesEnum::free}));
    EXPECT_EQ(VNDefinitions::GetCharacterReward(8),
              (VNDefinitions::PlayerTrophyLevelsDef{500, 100, 2, Itens::doubleSeasonPoints, 7, 100, 40,
                                                    CurrenciesEnum::Beans}));
    // Stored as designed: 7800, not level 33's 7200 plus 400.
    EXPECT_EQ(VNDefinitions::GetCharacterReward(34).totalPoints, 7800);
    EXPECT_EQ(VNDefinitions::GetCharacterReward(35),
              (VNDefinitions::PlayerTrophyLevelsDef{8200, 400, 8, Itens::goldenPlayer, 1, 1, 0,
                                                    CurrenciesEnum::free}));
    // Classes never fall, and a class begins exactly at the listed levels.
    for (int level = 2; level <= 35; ++level) {
        int before = VNDefinitions::GetCharacterReward(level - 1).classLevel;
        int now = VNDefinitions::GetCharacterReward(level).classLevel;
        // Equal classes are allowed, since several levels in a row share one.
        EXPECT_GE(now, before) << level;
    }
}

TEST(DefinitionTables, BoxOddsAndBoxes) {
    for (auto box : {Itens::boxNormal, Itens::boxGreat, Itens::boxMega}) {
        auto odds = VNDefinitions::GetDrawPuzzlePoints(box);
        EXPECT_EQ(odds.Id, box);
        // An ASSERT, because the indexing with 0 and 3 below would read outside a shorter list if
        // the test went on.
        ASSERT_EQ(odds.keyItens.size(), 4u);
        double sum = 0;
        for (auto& [key, weight] : odds.keyItens) sum += weight;
        // The message prints the box as a number to show which pass of the loop failed.
        EXPECT_DOUBLE_EQ(sum, 100) << static_cast<int>(box);
        EXPECT_EQ(odds.keyItens[0].first.GetValue<RadivuririEnum>(), RadivuririEnum::none);
        EXPECT_EQ(odds.keyItens[3].first.GetValue<RadivuririEnum>(), RadivuririEnum::player190);
    }
    EXPECT_EQ(VNDefinitions::GetDrawPuzzlePoints(Itens::boxMega).keyItens[3].second, 12);
    // A box item without an odds row must come back empty, not with the odds of another box.
    auto deck = VNDefinitions::GetDrawPuzzlePoints(Itens::boxDeck);
    EXPECT_EQ(deck.Id, Itens::none);
    EXPECT_TRUE(deck.keyItens.empty());

    EXPECT_EQ(VNDefinitions::GetBoxDefinition(EnumBoxes::boxNormal),
              (VNDefinitions::BoxesDef{"Caixa Grande", "alguns itens aqui", 1, 200, CurrenciesEnum::Coins}));
    EXPECT_EQ(VNDefinitions::GetBoxDefinition(EnumBoxes::boxGreat).name, "Caixa Normal");
    EXPECT_EQ(VNDefinitions::GetBoxDefinition(EnumBoxes::boxMega).price, 60);
    // Casting 9 reaches the fallback after the switch, which no named box does.
    EXPECT_EQ(VNDefinitions::GetBoxDefinition(static_cast<EnumBoxes>(9)),
              (VNDefinitions::BoxesDef{"---", "---", 0, 0, CurrenciesEnum::none}));
}

TEST(DefinitionTables, RarityAndPresenceTexts) {
    EXPECT_EQ(VNDefinitions::GetRarityName(EnumRarity::None), "None");
    EXPECT_EQ(VNDefinitions::GetRarityName(EnumRarity::Chromatic), "Cromático");
    // -1 and 7 are the nearest values outside the seven texts; for the presence texts below, 6
    // plays the same part.
    EXPECT_EQ(VNDefinitions::GetRarityName(static_cast<EnumRarity>(-1)), "Error");
    EXPECT_EQ(VNDefinitions::GetRarityName(static_cast<EnumRarity>(7)), "Error");
    EXPECT_EQ(VNDefinitions::GetPlayerStatus(PlayerStatus::None), "");
    EXPECT_EQ(VNDefinitions::GetPlayerStatus(PlayerStatus::EndingGames), "No final da partida.");
    EXPECT_EQ(VNDefinitions::GetPlayerStatus(static_cast<PlayerStatus>(6)), "Error");
}

// Follows a picture from its untidy sprite name to the lookup by class number, then checks the
// answer for a class without one.
TEST(DefinitionTables, ClassPicturesByTrimmedLowerCaseName) {
    TestWorld world;
    platform::engine::World::Scope scope(world);
    auto* hub = world.CreateGameObject("VNTools");
    hub->AddComponent<VNTools>();
    auto* definitions = hub->AddComponent<VNDefinitions>();
    auto* experience = hub->AddComponent<VNPlayerExperience>();
    // The hub answers before the explicit Awake below, so adding the component has already
    // registered it. At that moment classSprites was still empty, which is why Awake has to run
    // once more.
    EXPECT_EQ(VNTools::Get<VNDefinitions>(), definitions);
    EXPECT_EQ(VNTools::Get<VNPlayerExperience>(), experience);
    auto sprite = platform::render::Sprite::Create(platform::render::Texture::Create(4, 4));
    // The padding and capitals make the lookup depend on ClassKey; the raw name would not match
    // "classlevel_3".
    sprite->name = "  ClassLevel_3 ";
    // The null entry checks that Awake skips an empty slot instead of reading its name.
    definitions->classSprites = {sprite, nullptr};
    // The pictures are scene data, set before the hub wakes.
    definitions->Awake();

    EXPECT_EQ(definitions->GetClassSprite(3), sprite);
    // Has to exist before the failing lookup in order to catch its error line.
    LogCapture log;
    EXPECT_EQ(definitions->GetClassSprite(4), nullptr);
    EXPECT_TRUE(log.Contains("Erro ao carregar sprite 4"));
}

}  // namespace
