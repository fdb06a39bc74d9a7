/*
 * Pins the exact JSON text of a card, the errors for malformed cards, and the numeric limits of
 * the field readers beneath. Inputs are valid JSON throughout, so each failure comes from the
 * decoding checks and not from the parser.
 */
#include "match/rules/CardDataJson.h"

#include <gtest/gtest.h>

#include <vector>

#include "match/rules/JsonFields.h"

using namespace Varnel::Games;

namespace Varnel::Games {
// The test library finds this by argument-dependent lookup, so it must sit in the card's
// namespace; failures then print the card's text form.
static void PrintTo(const CardData& card, std::ostream* os) {
    *os << card.ToString();
}
}  // namespace Varnel::Games
using Json = nlohmann::ordered_json;

TEST(CardDataJson, WritesTheTwoNumbersAndReadsThemBackInAnyOrder) {
    EXPECT_EQ(CardDataJson::ToJson({CardNumber::THREE, CardSuit::CUBS}).dump(),
              R"({"NumberId":10,"SuitId":3})");
    EXPECT_EQ(CardDataJson::ToJson(CardData::Null).dump(), R"({"NumberId":-1,"SuitId":-1})");
    // Members are found by name, so reversed order and an unknown extra member do no harm.
    auto card = CardDataJson::FromJson(Json::parse(R"({"SuitId":2,"extra":"x","NumberId":8})"));
    ASSERT_TRUE(card) << card.error();
    EXPECT_EQ(*card, (CardData{CardNumber::AS, CardSuit::HEARTS}));
}

TEST(CardDataJson, RejectsWhatIsNotACard) {
    // The second text must occur in the error. NumberId has a gap at 0 and ends at 10, so 0 and 11
    // both fail. 18446744073709551615 would wrap to -1, the value of NONE, if it were narrowed
    // unchecked.
    const std::vector<std::pair<const char*, const char*>> cases{
        {R"([10, 3])", "object"},
        {R"({"NumberId":10})", "missing member SuitId"},
        {R"({"SuitId":3})", "missing member NumberId"},
        {R"({"NumberId":0,"SuitId":3})", "NumberId"},
        {R"({"NumberId":11,"SuitId":3})", "NumberId"},
        {R"({"NumberId":10,"SuitId":4})", "SuitId"},
        {R"({"NumberId":"THREE","SuitId":3})", "NumberId"},
        {R"({"NumberId":10.5,"SuitId":3})", "NumberId"},
        {R"({"NumberId":true,"SuitId":3})", "NumberId"},
        {R"({"NumberId":18446744073709551615,"SuitId":3})", "NumberId"},
    };
    for (auto& [text, error] : cases) {
        auto card = CardDataJson::FromJson(Json::parse(text));
        EXPECT_FALSE(card) << text;
        EXPECT_NE(card.error().find(error), std::string::npos) << text << " -> " << card.error();
    }
}

TEST(JsonFields, RangesOfNumbers) {
    // 4294967296 would truncate to 0 in 32 bits, -2147483649 is one below the minimum, and 1e300
    // exceeds the float range.
    auto json = Json::parse(R"({"big":4294967296,"neg":-2147483649,"ok":-2147483648,"huge":1e300,"f":0.25,
                               "i":15,"b":1,"s":"1"})");
    EXPECT_FALSE(JsonFields::ReadInt32(json, "big"));
    EXPECT_FALSE(JsonFields::ReadInt32(json, "neg"));
    EXPECT_EQ(*JsonFields::ReadInt32(json, "ok"), INT32_MIN);
    EXPECT_FALSE(JsonFields::ReadFloat(json, "huge"));
    EXPECT_EQ(*JsonFields::ReadFloat(json, "f"), 0.25f);
    // An integer is accepted as a float, but below, 1 is not accepted as a bool.
    EXPECT_EQ(*JsonFields::ReadFloat(json, "i"), 15.0f);
    EXPECT_FALSE(JsonFields::ReadFloat(json, "s"));
    EXPECT_FALSE(JsonFields::ReadBool(json, "b"));
    EXPECT_FALSE(JsonFields::ReadBool(json, "absent"));
    EXPECT_FALSE(JsonFields::ReadInt32(Json::array(), "ok"));
}
