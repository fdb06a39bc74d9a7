/*
 * Checks the enum tables built by the declaration macros, in both directions between names and
 * numbers. The sample enums cover implicit counting, gaps, negative values, an alias, an unsigned
 * type and an enum declared within a class.
 */
#include "platform/engine/Enum.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

using namespace platform::engine;

namespace enumtest {
VN_ENUM(StickersSignal, int16_t, NONE = -1, DIAMONDS = 0, SPADES, HEARTS, CLUBS, THREE, TWO, ACE, ACCEPT,
        DENNY, STK_OKAY = 100, STICKER_11 = 110)
VN_ENUM(Bundle, int32_t, Small = 999, Medium = 1000, Large = 1001, Legacy = Medium)
VN_ENUM(Tiny, uint8_t, Low, High = 0xFF)
struct Holder {
    // The in-class macro declares the table function as a friend, which is found through the
    // enum's enclosing class.
    VN_ENUM_IN_CLASS(Mode, int8_t, Off = -3, On = 3)
};
}  // namespace enumtest

using namespace enumtest;

TEST(Enum, NamesAndValuesBothWaysWithSparseAndNegativeValues) {
    struct Case {
        long long value;
        std::string name;
    };
    // DENNY is 8 by counting on from DIAMONDS = 0; the entries after it jump to 100 and 110.
    std::vector<Case> signals{{-1, "NONE"}, {0, "DIAMONDS"},   {1, "SPADES"},
                              {8, "DENNY"}, {100, "STK_OKAY"}, {110, "STICKER_11"}};
    for (auto& c : signals) {
        auto v = EnumFromInt<StickersSignal>(c.value);
        ASSERT_TRUE(v) << c.value;
        EXPECT_EQ(EnumName(*v), c.name);
        EXPECT_EQ(EnumFromName<StickersSignal>(c.name), v);
    }
    EXPECT_EQ(EnumName(Bundle::Large), "Large");
    EXPECT_EQ(EnumToInt(Bundle::Large), 1001);
    // The underlying type is unsigned, so 0xFF widens to 255 and not to -1.
    EXPECT_EQ(EnumToInt(Tiny::High), 255);
    EXPECT_EQ(EnumName(Holder::Mode::Off), "Off");
}

TEST(Enum, UnknownNamesAndNumbersAreRefused) {
    // 9 is one past DENNY and 101 lies in the gap before 110: being within the range is not
    // enough.
    EXPECT_FALSE(EnumFromInt<StickersSignal>(9));
    EXPECT_FALSE(EnumFromInt<StickersSignal>(101));
    EXPECT_FALSE(EnumFromInt<Bundle>(0));
    EXPECT_FALSE(EnumFromName<StickersSignal>("denny")) << "names are exact";
    EXPECT_FALSE(EnumFromName<StickersSignal>(""));
    // An enum with a fixed underlying type can hold 5, though no entry has that value.
    EXPECT_EQ(EnumName(static_cast<Bundle>(5)), "");
    EXPECT_EQ(EnumToString(static_cast<Bundle>(5)), "5");
}

TEST(Enum, CountAndListGoByDistinctValueInAscendingOrder) {
    EXPECT_EQ(EnumCount<StickersSignal>(), 12);
    auto values = EnumValues<StickersSignal>();
    EXPECT_EQ(values.front(), StickersSignal::NONE);
    EXPECT_EQ(values.back(), StickersSignal::STICKER_11);
    // Four names but three values, as Legacy shares 1000 with Medium.
    EXPECT_EQ(EnumCount<Bundle>(), 3) << "an alias is not a value of its own";
    EXPECT_EQ(EnumValues<Bundle>(), (std::vector<Bundle>{Bundle::Small, Bundle::Medium, Bundle::Large}));
    EXPECT_EQ(EnumName(Bundle::Legacy), "Medium");
    EXPECT_EQ(EnumFromName<Bundle>("Legacy"), Bundle::Medium);
    EXPECT_EQ(EnumValues<Holder::Mode>(), (std::vector<Holder::Mode>{Holder::Mode::Off, Holder::Mode::On}));
}
