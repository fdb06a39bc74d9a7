#include "platform/backend/JsonTree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

#include "platform/backend/DbPath.h"

namespace platform::backend {
namespace {

TEST(DbPathTest, ValidatesSegmentBySegment) {
    struct Case {
        std::string text;
        bool valid;
        std::string normalized;
    };
    std::vector<Case> cases = {
        {"Players/abc/User", true, "Players/abc/User"},
        {"PlayersID/", true, "PlayersID"},
        {"/Ranking/Monthly", true, "Ranking/Monthly"},
        {"", true, ""},
        {"a//b", false, ""},
        {"a/./b", false, ""},
        {"a/../b", false, ""},
        {"a.b", false, ""},
        {std::string("a/b\x01"), false, ""},
        {std::string("a/\x7f"), false, ""},
        {"a/\xff\xfe", false, ""},
        {"Radivuriri/player110/TruqueiroVoices/Team/3", true, "Radivuriri/player110/TruqueiroVoices/Team/3"},
        {"ação/ñ", true, "ação/ñ"},
        {std::string(769, 'k'), false, ""},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::string error;
        auto path = DbPath::Parse(c.text, &error);
        EXPECT_EQ(path.has_value(), c.valid) << error;
        if (path) {
            EXPECT_EQ(path->ToString(), c.normalized);
        } else {
            EXPECT_FALSE(error.empty());
        }
    }
    std::string deep;
    for (int i = 0; i < 33; ++i) deep += "a/";
    EXPECT_FALSE(DbPath::Parse(deep + "b"));
}

TEST(DbPathTest, AncestryAndOverlap) {
    auto a = *DbPath::Parse("Players/u");
    auto b = *DbPath::Parse("Players/u/User/Level");
    auto c = *DbPath::Parse("Players/uv");
    EXPECT_TRUE(a.IsAncestorOrSelf(b));
    EXPECT_FALSE(b.IsAncestorOrSelf(a));
    EXPECT_TRUE(b.Overlaps(a));
    EXPECT_FALSE(a.Overlaps(c));
    EXPECT_TRUE(DbPath().IsAncestorOrSelf(c));
}

TEST(JsonTreeTest, ChildOrderPutsIntegerKeysFirstInNumericOrder) {
    std::vector<std::string> keys = {"b", "10", "2", "-3", "a", "01", "2147483648", "0", "-0", "B"};
    std::sort(keys.begin(), keys.end(), json_tree::KeyLess);
    std::vector<std::string> expected = {"-3", "0", "2", "10", "-0", "01", "2147483648", "B", "a", "b"};
    EXPECT_EQ(keys, expected);
}

TEST(JsonTreeTest, ValueOrderIsAbsentFalseTrueNumbersTextsObjects) {
    std::vector<Json> values = {Json::object({{"x", 1}}),
                                "b",
                                "a",
                                5,
                                -7,
                                true,
                                false,
                                nullptr,
                                Json(std::int64_t{9'000'000'000'000'000'000})};
    std::sort(values.begin(), values.end(),
              [](const Json& a, const Json& b) { return json_tree::CompareValues(a, b) < 0; });
    std::vector<Json> expected = {nullptr, false, true,
                                  -7,      5,     Json(std::int64_t{9'000'000'000'000'000'000}),
                                  "a",     "b",   Json::object({{"x", 1}})};
    EXPECT_EQ(values, expected);
}

TEST(JsonTreeTest, NumbersCompareExactlyWhateverTheBoundsType) {
    const std::int64_t ticks = 638'000'000'000'000'001;  // > 2^53: a double cannot hold it
    const std::uint64_t aboveSigned = std::uint64_t{1} << 63;
    struct Case {
        Json a, b;
        int expected;
    };
    std::vector<Case> cases = {
        {Json(std::numeric_limits<std::int64_t>::max()), Json(aboveSigned), -1},
        {Json(std::int64_t{-1}), Json(std::numeric_limits<std::uint64_t>::max()), -1},
        {Json(aboveSigned), Json(aboveSigned + 1), -1},
        {Json(std::numeric_limits<std::uint64_t>::max()), Json(0x1p64), -1},
        {Json(aboveSigned), Json(0x1p63), 0},
        {Json(ticks), Json(6.38e17), 1},  // the double is ticks - 1
        {Json(ticks), Json(6.38e17 + 128), -1},
        {Json(5), Json(5.5), -1},
        {Json(6), Json(5.5), 1},
        {Json(-5), Json(-5.5), 1},
        {Json(5), Json(5.0), 0},
        {Json(std::numeric_limits<std::int64_t>::min()), Json(-1e19), 1},
        {Json(std::numeric_limits<std::int64_t>::max()), Json(1e19), -1},
        {Json(1.5), Json(2.5), -1},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.a.dump() + " vs " + c.b.dump());
        EXPECT_EQ(json_tree::CompareValues(c.a, c.b), c.expected);
        EXPECT_EQ(json_tree::CompareValues(c.b, c.a), -c.expected);
    }
}

TEST(JsonTreeTest, AcceptsOnlyObjectsIntegersBooleansAndTexts) {
    struct Case {
        Json value;
        bool ok;
    };
    std::vector<Case> cases = {
        {Json::parse(R"({"a":{"b":1,"c":true,"d":"x"}})"), true},
        {Json::parse("[1,2]"), false},
        {Json::parse(R"({"a":[1]})"), false},
        {Json::parse("1.5"), false},
        {Json::parse(R"({"a.b":1})"), false},
        {Json::parse(R"({"":1})"), false},
        {Json::parse("18446744073709551615"), false},
        {Json::parse("9223372036854775807"), true},
        {Json(std::string("\xc3\x28")), false},
        {nullptr, true},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.value.dump(-1, ' ', false, Json::error_handler_t::replace));
        EXPECT_EQ(!json_tree::Validate(c.value, 32).has_value(), c.ok);
    }
}

TEST(JsonTreeTest, NormalizeDropsNullsAndEmptyObjects) {
    auto n = json_tree::Normalize(Json::parse(R"({"a":{},"b":{"c":null},"d":{"e":{}, "f":3}})"));
    EXPECT_EQ(n, Json::parse(R"({"d":{"f":3}})"));
    EXPECT_TRUE(json_tree::Normalize(Json::parse(R"({"a":{}})")).is_null());
}

TEST(JsonTreeTest, ScalarTextPrintsIntegersWithoutExponent) {
    EXPECT_EQ(json_tree::ScalarText(Json(std::int64_t{638'000'000'000'000'000})), "638000000000000000");
    EXPECT_EQ(json_tree::ScalarText(Json(true)), "true");
    EXPECT_EQ(json_tree::ScalarText(Json("abc")), "abc");
    EXPECT_EQ(json_tree::ScalarText(Json::object({{"a", 1}})), "");
}

}  // namespace
}  // namespace platform::backend
