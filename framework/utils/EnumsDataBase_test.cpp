/*
 * Tests the enum helpers on three enums: a long one without explicit values, one whose names
 * contain each other, and one with sparse values declared out of order. Together they show that
 * lists and indexes follow the value and not the declaration, and how a text search picks among
 * several matches.
 */
#include "framework/utils/EnumsDataBase.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace utilstest {
VN_ENUM(CharacterLevel, int16_t, level01, level02, level03, level04, level05, level06, level07, level08,
        level09, level10, level11, level12, level13, level14, level15, level16, level17, level18, level19,
        level20, level21, level22, level23, level24, level25, level26, level27, level28, level29, level30,
        level31, level32, level33, level34, level35)
VN_ENUM(GameLevel, int16_t, NONE = 0, SALLOON = 1, BAR = 2, HOME = 3, SCHOOL = 4, PARK = 5, CIRCUS = 6,
        FACADE = 7, BALCONY = 8, STADIUM = 9, OCTAGON = 10, SLUM = 11, GRASSFIELD = 12, FLOREST = 13,
        BEACH = 14, OCEAN = 15, DESERT = 16, DARKFLOREST = 17, DUNGEON = 18, LABORATORY = 19, MATRIX = 20,
        MOON = 21)
// Declared out of order, without a 0, with wide sparse values.
VN_ENUM(Reward, int32_t, Chest = 1001, Coins = -5, Gems = 999, Pass = 1000)
}  // namespace utilstest

using namespace utilstest;

TEST(EnumsDataBase, CountsAndListsValuesInAscendingOrder) {
    EXPECT_EQ(EnumsDataBase::GetCount<CharacterLevel>(), 35);
    EXPECT_EQ(EnumsDataBase::GetListEnumIndex<CharacterLevel>(0), CharacterLevel::level01);
    EXPECT_EQ(EnumsDataBase::GetListEnumIndex<CharacterLevel>(34), CharacterLevel::level35);
    // Sorted by value the order is -5, 999, 1000, 1001, so Chest, declared first, ends up at index
    // 3.
    EXPECT_EQ(EnumsDataBase::GetListEnum<Reward>(),
              (std::vector<Reward>{Reward::Coins, Reward::Gems, Reward::Pass, Reward::Chest}));
    EXPECT_EQ(EnumsDataBase::GetListEnumIndex<Reward>(3), Reward::Chest);
    // 4 equals the count and is the first index past the end.
    EXPECT_THROW(EnumsDataBase::GetListEnumIndex<Reward>(4), std::out_of_range);
    EXPECT_THROW(EnumsDataBase::GetListEnumIndex<Reward>(-1), std::out_of_range);
}

// ToEnum overwrites its result at each match, so the highest matching value wins: "o" is in
// SALLOON (1) and many others, and MOON (21) is the last. Without a match the starting 0 stays,
// which here is NONE.
TEST(EnumsDataBase, ToEnumTakesTheLastNameInValueOrderThatContainsTheText) {
    struct Case {
        std::string text;
        GameLevel expected;
    };
    std::vector<Case> cases = {
        {"FLOREST", GameLevel::DARKFLOREST},  // FLOREST and DARKFLOREST both contain it
        {"florest", GameLevel::DARKFLOREST},  // letter case is ignored
        {"xyz", GameLevel::NONE},
        {"BAR", GameLevel::BAR},
        {"Park", GameLevel::PARK},
        {"o", GameLevel::MOON},  // the highest value containing an O
        {"", GameLevel::MOON},   // every name contains the empty text
        {"FLORESTA", GameLevel::NONE},
    };
    for (auto& c : cases) EXPECT_EQ(EnumsDataBase::ToEnum<GameLevel>(c.text), c.expected) << c.text;
}

// Compared as a number because no Reward is named for 0. "GEM" shows that part of a name is
// enough, in any letter case.
TEST(EnumsDataBase, ToEnumWithNoMatchGivesZeroEvenWhenZeroHasNoName) {
    EXPECT_EQ(static_cast<int>(EnumsDataBase::ToEnum<Reward>("nothing")), 0);
    EXPECT_EQ(EnumsDataBase::ToEnum<Reward>("GEM"), Reward::Gems);
}
