/*
 * Stores values of different types in a holder and reads them back, including from an empty holder
 * and as the wrong type.
 */
#include "framework/utils/GenericObject.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

namespace {
enum class Suit : int8_t { Diamonds = 0, Spades = 1, Hearts = 2, Clubs = 3 };
}

TEST(GenericObject, GivesBackWhatWasStoredAsItsType) {
    GenericObject key;
    EXPECT_EQ(key.AddObject(Suit::Hearts).GetValue<Suit>(), Suit::Hearts);
    // The same holder is reused: the int replaces the Suit stored before.
    EXPECT_EQ(&key.AddObject(7), &key) << "AddObject returns the holder";
    EXPECT_EQ(key.GetValue<int>(), 7);
    EXPECT_EQ(GenericObject().AddObject("sala").GetValue<std::string>(), "sala");
}

TEST(GenericObject, EmptyHolderGivesNothingForReferencesAndAWrongTypeIsAnInvalidCast) {
    GenericObject empty;
    EXPECT_EQ(empty.GetValue<std::shared_ptr<std::string>>(), nullptr);
    EXPECT_EQ(empty.GetValue<const std::string*>(), nullptr);
    EXPECT_THROW(empty.GetValue<int>(), std::bad_any_cast);

    GenericObject suit;
    suit.AddObject(Suit::Clubs);
    // The stored type must match exactly; an enum is not converted to its number.
    EXPECT_THROW(suit.GetValue<int>(), std::bad_any_cast);
    // A pointer-like type gets an empty value only from an empty holder; this one is filled.
    EXPECT_THROW(suit.GetValue<std::shared_ptr<Suit>>(), std::bad_any_cast);
}
