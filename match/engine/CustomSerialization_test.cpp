/*
 * Pins the wire format of the match's custom types and checks that bad input ends in an error.
 * Cards are compared byte by byte and the JSON payloads as exact text. The payload types then
 * share one typed suite, which takes a sample from PayloadCase, encodes it, alters the text or the
 * JSON tree and decodes it again. A new payload type therefore needs a PayloadCase with both
 * functions and an entry in PayloadTypes. Tests that expect a logged drop hold a LogCapture while
 * they decode.
 */
#include "match/engine/CustomSerialization.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Log.h"

using namespace Varnel::Games;
using Bytes = CustomSerialization::Bytes;
using Json = CustomSerialization::Json;

namespace Varnel::Games {
// GoogleTest finds this by argument-dependent lookup, so it has to stand in the card's namespace
// and not in the unnamed one below. With it a failed comparison shows the card's text.
static void PrintTo(const CardData& card, std::ostream* os) {
    *os << card.ToString();
}
}  // namespace Varnel::Games

namespace {

// The characters are copied one to one without a terminator, so the byte count equals the text
// length.
Bytes FromText(const std::string& text) {
    return Bytes(text.begin(), text.end());
}
std::string ToText(const Bytes& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

// The loops skip NONE on both sides, so the two cards without a number are put in by hand. A
// number without a suit is not in the list.
std::vector<CardData> EveryCardAndNull() {
    std::vector<CardData> cards{CardData::Null, {CardNumber::NONE, CardSuit::HEARTS}};
    for (auto n : platform::engine::EnumValues<CardNumber>())
        for (auto s : platform::engine::EnumValues<CardSuit>())
            if (n != CardNumber::NONE && s != CardSuit::NONE) cards.push_back({n, s});
    return cards;
}

}  // namespace

// A round trip alone would still pass if encoder and decoder changed together, for example by both
// swapping number and suit. The fixed bytes catch that; the loop over the cards then covers the
// remaining values.
TEST(CustomSerialization, CardBytesAreExact) {
    struct Case {
        CardData card;
        Bytes bytes;
    };
    // THREE is 10 and CUBS is 3, which gives 00 0A and 00 03 with the high byte first. NONE is -1,
    // which is FF FF as a signed 16-bit integer, so the null card is four times FF.
    const std::vector<Case> cases{
        {CardData::Null, {0xFF, 0xFF, 0xFF, 0xFF}},
        {{CardNumber::THREE, CardSuit::CUBS}, {0x00, 0x0A, 0x00, 0x03}},
        {{CardNumber::FOUR, CardSuit::DIAMONDS}, {0x00, 0x01, 0x00, 0x00}},
        {{CardNumber::AS, CardSuit::SPADES}, {0x00, 0x08, 0x00, 0x01}},
        {{CardNumber::NONE, CardSuit::HEARTS}, {0xFF, 0xFF, 0x00, 0x02}},
    };
    for (auto& c : cases) {
        EXPECT_EQ(CustomSerialization::SerializeCard(c.card), c.bytes) << c.card.ToString();
        // The filler byte shows that this overload appends: if it cleared the vector, the
        // comparison from the second byte on would fail. The returned 4 counts the bytes added,
        // not the 5 now in the stream.
        Bytes stream{0x7E};
        EXPECT_EQ(CustomSerialization::SerializeCard(stream, c.card), 4);
        EXPECT_EQ(Bytes(stream.begin() + 1, stream.end()), c.bytes);
        EXPECT_EQ(CustomSerialization::Encode(c.card), c.bytes);
    }
    for (auto card : EveryCardAndNull()) {
        auto bytes = CustomSerialization::SerializeCard(card);
        ASSERT_EQ(bytes.size(), 4u);
        auto back = CustomSerialization::DeserializeCard(bytes);
        ASSERT_TRUE(back) << back.error();
        EXPECT_EQ(*back, card);
    }
}

TEST(CustomSerialization, CardDecoderReadsNothingBeyondItsBytesAndOnlyRealValues) {
    // After the wrong lengths come values just outside the enums: number 11 is one past THREE,
    // suit 4 is one past CUBS, and FF FE is -2, one below NONE. 80 00 is -32768, the lowest value
    // 16 bits can hold.
    const std::vector<Bytes> bad{
        {},
        {0x00},
        {0x00, 0x0A},
        {0x00, 0x0A, 0x00},
        {0x00, 0x0A, 0x00, 0x03, 0x00},  // a card is exactly 4 bytes
        {0x00, 0x00, 0x00, 0x03},        // 0 is no card number
        {0x00, 0x0B, 0x00, 0x03},
        {0x00, 0x0A, 0x00, 0x04},
        {0x80, 0x00, 0x00, 0x03},
        {0x00, 0x0A, 0xFF, 0xFE},
    };
    platform::engine::LogCapture log;
    for (auto& bytes : bad) {
        // A copy of exactly that size, so a read past the end shows under the sanitizer.
        auto exact = std::make_unique<std::uint8_t[]>(bytes.size() + 0);
        std::copy(bytes.begin(), bytes.end(), exact.get());
        auto result =
            CustomSerialization::DeserializeCard(std::span<const std::uint8_t>(exact.get(), bytes.size()));
        EXPECT_FALSE(result) << bytes.size() << " bytes";
        EXPECT_FALSE(result.error().empty());
        EXPECT_FALSE(CustomSerialization::TryDecode<CardData>(bytes));
    }
    // Each entry is decoded twice, but only TryDecode logs, so the count is the size of the list
    // and not double that.
    EXPECT_EQ(log.Count(platform::engine::LogLevel::Warning), static_cast<int>(bad.size()));
    EXPECT_TRUE(log.Contains("Custom type 222 dropped"));
}

// Comparing whole texts fixes the member order and the number form too. Timer is a float and
// prints as 15.0, while enums and ids print as plain integers.
TEST(CustomSerialization, PayloadJsonTexts) {
    MoveInfo move{
        15, TrucoMode::PAULISTA_SUJO, {CardNumber::THREE, CardSuit::CUBS}, TurnPoints::TRUCO, true, false};
    EXPECT_EQ(ToText(CustomSerialization::JsonSerialize(move)),
              R"({"Timer":15.0,"Mode":1,"TurnCard":{"NumberId":10,"SuitId":3},"Points":1,"CanCover":true,)"
              R"("CanTruco":false})");
    TrucoInfo truco{TrucoMode::MINEIRO, CardData::Null, TurnPoints::DOUBLE, true, 15, 130};
    EXPECT_EQ(ToText(CustomSerialization::JsonSerialize(truco)),
              R"({"Mode":3,"TurnCard":{"NumberId":-1,"SuitId":-1},"Points":2,"CanRaise":true,"Timer":15.0,)"
              R"("TruqueiroID":130})");
    EXPECT_EQ(ToText(CustomSerialization::JsonSerialize(MoveAnswer(MoveAnswerId::PLAY, 2, true))),
              R"({"Id":0,"CardIndex":2,"Cover":true})");
    MatchPointInfo matchPoint{
        15, TrucoMode::PAULISTA_LIMPO, {CardNumber::QUEEN, CardSuit::HEARTS}, TurnPoints::NORMAL};
    EXPECT_EQ(ToText(CustomSerialization::JsonSerialize(matchPoint)),
              R"({"Timer":15.0,"Mode":2,"TurnCard":{"NumberId":5,"SuitId":2},"Points":0})");
}

// One typed suite over the four payloads: round trip, member order, and every way to break them.
template <class T>
struct PayloadCase;
template <>
struct PayloadCase<MoveInfo> {
    static MoveInfo Value() {
        return {9999, TrucoMode::PAULISTA_SUJO, CardData::Null, TurnPoints::TRIPLE, false, true};
    }
    static const char* Reordered() {
        // Timer is written as 9999 without a fraction, so this text also shows that a float member
        // accepts an integer number.
        return R"({"CanTruco":true,"TurnCard":{"SuitId":-1,"NumberId":-1},"Points":3,"CanCover":false,)"
               R"("Mode":1,"Timer":9999})";
    }
};
template <>
struct PayloadCase<TrucoInfo> {
    static TrucoInfo Value() {
        // 0.25 has an exact binary form, so the value can be compared for equality after its trip
        // through text. The -7 shows that a negative id is accepted.
        return {
            TrucoMode::MINEIRO, {CardNumber::SEVEN, CardSuit::HEARTS}, TurnPoints::DOUBLE, true, 0.25f, -7};
    }
    static const char* Reordered() {
        return R"({"TruqueiroID":-7,"Timer":0.25,"CanRaise":true,"Points":2,)"
               R"("TurnCard":{"NumberId":4,"SuitId":2},"Mode":3})";
    }
};
template <>
struct PayloadCase<MoveAnswer> {
    static MoveAnswer Value() { return MoveAnswer(MoveAnswerId::PLAY, 1, true); }
    static const char* Reordered() { return R"({"Cover":true,"CardIndex":1,"Id":0})"; }
};
template <>
struct PayloadCase<MatchPointInfo> {
    static MatchPointInfo Value() {
        return {15, TrucoMode::PAULISTA_LIMPO, {CardNumber::AS, CardSuit::CUBS}, TurnPoints::NORMAL};
    }
    static const char* Reordered() {
        // The members of the nested card are swapped as well, so free order is checked on both
        // levels.
        return R"({"Points":0,"TurnCard":{"SuitId":3,"NumberId":8},"Mode":2,"Timer":15})";
    }
};

// The fixture holds no state; it only carries the payload type, which the tests read as TypeParam.
template <class T>
class Payloads : public ::testing::Test {};
using PayloadTypes = ::testing::Types<MoveInfo, TrucoInfo, MoveAnswer, MatchPointInfo>;
TYPED_TEST_SUITE(Payloads, PayloadTypes);

TYPED_TEST(Payloads, RoundTripAndMembersInAnyOrder) {
    auto value = PayloadCase<TypeParam>::Value();
    auto bytes = CustomSerialization::Encode(value);
    auto back = CustomSerialization::JsonDeserialize<TypeParam>(bytes);
    ASSERT_TRUE(back) << back.error();
    EXPECT_EQ(*back, value);

    auto reordered =
        CustomSerialization::JsonDeserialize<TypeParam>(FromText(PayloadCase<TypeParam>::Reordered()));
    ASSERT_TRUE(reordered) << reordered.error();
    EXPECT_EQ(*reordered, value);

    auto extra = CustomSerialization::ToJson(value);
    // The braces make the array [1,2]. The decoder has to pass over a member it does not know,
    // even one that is not a plain value.
    extra["Unknown"] = {1, 2};
    auto withExtra = CustomSerialization::JsonDeserialize<TypeParam>(FromText(extra.dump()));
    ASSERT_TRUE(withExtra) << withExtra.error();
    EXPECT_EQ(*withExtra, value);

    // An empty optional is unequal to any value, so this line also proves that the decode
    // succeeded.
    EXPECT_EQ(CustomSerialization::TryDecode<TypeParam>(bytes), value);
}

// A proper prefix of an object's text lacks the closing brace, so none of them can be complete
// JSON. Length 0 covers empty input, and the loop stops one short of the full text, which would be
// valid.
TYPED_TEST(Payloads, TruncatedTextIsRejectedAtEveryLength) {
    auto text = ToText(CustomSerialization::Encode(PayloadCase<TypeParam>::Value()));
    for (std::size_t n = 0; n < text.size(); ++n) {
        auto prefix = FromText(text.substr(0, n));
        auto result = CustomSerialization::JsonDeserialize<TypeParam>(std::span<const std::uint8_t>(prefix));
        EXPECT_FALSE(result) << text.substr(0, n);
    }
}

TYPED_TEST(Payloads, EveryMissingMemberIsAnError) {
    auto json = CustomSerialization::ToJson(PayloadCase<TypeParam>::Value());
    for (auto& [name, member] : json.items()) {
        // The member is erased from a copy, because erasing from the object being walked would
        // upset the iteration.
        auto without = json;
        without.erase(name);
        auto result = CustomSerialization::JsonDeserialize<TypeParam>(FromText(without.dump()));
        ASSERT_FALSE(result) << name;
        // The error has to name the missing member, so that the logged reason tells which one it
        // was.
        EXPECT_NE(result.error().find(name), std::string::npos) << result.error();
        if (member.is_object()) {
            for (auto& [inner, unused] : member.items()) {
                auto broken = json;
                broken[name].erase(inner);
                EXPECT_FALSE(CustomSerialization::JsonDeserialize<TypeParam>(FromText(broken.dump())))
                    << inner;
            }
        }
    }
}

TYPED_TEST(Payloads, MembersOfTheWrongKindAreErrors) {
    auto json = CustomSerialization::ToJson(PayloadCase<TypeParam>::Value());
    // The string "1" must not be converted to a number. 2.5 breaks integer, enum, bool and object
    // members but is skipped for a float. -1e300 is finite as a double yet far beyond the float
    // limit of about 3.4e38, so it stays under the 1e30 test's exclusion and must fail for Timer
    // too.
    const std::vector<Json> strangers{Json("1"), Json(nullptr), Json::array(), Json(2.5), Json(-1e300)};
    for (auto& [name, member] : json.items()) {
        for (auto& stranger : strangers) {
            // A float member takes any finite number; 2.5 is a fine timer.
            if (member.is_number_float() && stranger.is_number_float() &&
                std::abs(stranger.get<double>()) < 1e30)
                continue;
            auto broken = json;
            broken[name] = stranger;
            EXPECT_FALSE(CustomSerialization::JsonDeserialize<TypeParam>(FromText(broken.dump())))
                << name << " = " << stranger.dump();
        }
    }
}

TYPED_TEST(Payloads, WhatIsNotAJsonObjectIsAnError) {
    // Some of these are valid JSON of another kind, such as null, 15 or a string; the others do
    // not parse. "{}}" holds a complete object with one character too many, so the parser must
    // read to the end.
    const std::vector<std::string> texts{"", " ", "null", "[]", "15", "\"MoveInfo\"", "{", "{}}", "{\"a\":}"};
    for (auto& text : texts)
        EXPECT_FALSE(CustomSerialization::JsonDeserialize<TypeParam>(FromText(text))) << text;
    Bytes invalidUtf8 = FromText(R"({"x":")");
    // C3 opens a two-byte UTF-8 sequence whose second byte must lie in 80 to BF; 28 does not.
    invalidUtf8.insert(invalidUtf8.end(), {0xC3, 0x28, '"', '}'});
    EXPECT_FALSE(CustomSerialization::JsonDeserialize<TypeParam>(invalidUtf8));
    platform::engine::LogCapture log;
    EXPECT_FALSE(CustomSerialization::TryDecode<TypeParam>(FromText("[]")));
    EXPECT_TRUE(log.Contains("Custom type " + std::to_string(WireType<TypeParam>::Code) + " dropped"));
}

TEST(CustomSerialization, ValuesOutOfRangeAreErrors) {
    struct Case {
        std::uint8_t code;
        const char* text;
    };
    // Each text is meant to fail on one value. 1e39 is above the largest float, 2147483648 is one
    // more than a signed 32-bit integer holds, and the number 1 does not count as a bool.
    // CardIndex must lie in 0 to 2, and 7 is refused with Id 1 as well, although PLAY is 0.
    const std::vector<Case> cases{
        {223,
         R"({"Timer":15,"Mode":4,"TurnCard":{"NumberId":10,"SuitId":3},"Points":0,"CanCover":true,"CanTruco":true})"},
        {223,
         R"({"Timer":15,"Mode":1,"TurnCard":{"NumberId":10,"SuitId":3},"Points":5,"CanCover":true,"CanTruco":true})"},
        {223,
         R"({"Timer":15,"Mode":1,"TurnCard":{"NumberId":0,"SuitId":3},"Points":0,"CanCover":true,"CanTruco":true})"},
        {223, R"({"Timer":15,"Mode":1,"TurnCard":[10,3],"Points":0,"CanCover":true,"CanTruco":true})"},
        {223,
         R"({"Timer":1e39,"Mode":1,"TurnCard":{"NumberId":10,"SuitId":3},"Points":0,"CanCover":true,"CanTruco":true})"},
        {223,
         R"({"Timer":15,"Mode":1,"TurnCard":{"NumberId":10,"SuitId":3},"Points":0,"CanCover":1,"CanTruco":true})"},
        {224,
         R"({"Mode":1,"TurnCard":{"NumberId":10,"SuitId":-2},"Points":0,"CanRaise":true,"Timer":15,"TruqueiroID":1})"},
        {224,
         R"({"Mode":1,"TurnCard":{"NumberId":10,"SuitId":3},"Points":0,"CanRaise":true,"Timer":15,"TruqueiroID":2147483648})"},
        {224,
         R"({"Mode":1,"TurnCard":{"NumberId":10,"SuitId":3},"Points":0,"CanRaise":true,"Timer":15,"TruqueiroID":1.5})"},
        {225, R"({"Id":3,"CardIndex":0,"Cover":false})"},
        {225, R"({"Id":-1,"CardIndex":0,"Cover":false})"},
        {225, R"({"Id":0,"CardIndex":3,"Cover":false})"},
        {225, R"({"Id":0,"CardIndex":-1,"Cover":false})"},
        {225, R"({"Id":1,"CardIndex":7,"Cover":false})"},
        {226, R"({"Timer":15,"Mode":-1,"TurnCard":{"NumberId":10,"SuitId":3},"Points":0})"},
    };
    for (auto& c : cases) {
        auto bytes = FromText(c.text);
        // Starting from true makes a case whose code has no branch below fail the expectation
        // instead of passing unnoticed.
        bool decoded = true;
        switch (c.code) {
            case 223:
                decoded = CustomSerialization::JsonDeserialize<MoveInfo>(bytes).ok();
                break;
            case 224:
                decoded = CustomSerialization::JsonDeserialize<TrucoInfo>(bytes).ok();
                break;
            case 225:
                decoded = CustomSerialization::JsonDeserialize<MoveAnswer>(bytes).ok();
                break;
            case 226:
                decoded = CustomSerialization::JsonDeserialize<MatchPointInfo>(bytes).ok();
                break;
        }
        EXPECT_FALSE(decoded) << c.text;
    }
    auto answer =
        CustomSerialization::JsonDeserialize<MoveAnswer>(FromText(R"({"Id":0,"CardIndex":3,"Cover":false})"));
    // The message itself is fixed here, with the refused index in brackets.
    EXPECT_NE(answer.error().find("Cannot play invalid card! (3)"), std::string::npos) << answer.error();
}

TEST(CustomSerialization, OfflineTimerAndCoveredTurnedCardSurvive) {
    MoveInfo move{9999, TrucoMode::PAULISTA_LIMPO, CardData::Null, TurnPoints::NORMAL, true, true};
    auto back = CustomSerialization::TryDecode<MoveInfo>(CustomSerialization::Encode(move));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->Timer, 9999.0f);
    // Both halves of the null card travel as -1, and the decoder must take that as a value and not
    // as an error.
    EXPECT_EQ(back->TurnCard, (CardData{CardNumber::NONE, CardSuit::NONE}));
}
