/*
 * Round-trips lists through the "Items" wrapper and checks empty and malformed input.
 */
#include "framework/utils/JsonHelper.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace utilstest {
struct Entry {
    std::string name;
    int value = 0;
    // Needed for comparing whole vectors of entries below.
    bool operator==(const Entry&) const = default;
};
// Has to stand in Entry's own namespace, where the JSON library finds the conversions by
// argument-dependent lookup.
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(Entry, name, value)
}  // namespace utilstest

using utilstest::Entry;

TEST(JsonHelper, WrapsTheArrayInItemsBothWays) {
    std::vector<Entry> entries{{"Pedro", 3}, {"Ana", 12}};
    auto text = JsonHelper::ToJson(entries);
    EXPECT_EQ(text, R"({"Items":[{"name":"Pedro","value":3},{"name":"Ana","value":12}]})");
    EXPECT_EQ(JsonHelper::FromJson<Entry>(text), entries);
    EXPECT_EQ(JsonHelper::FromJson<Entry>(JsonHelper::ToJson(entries, true)), entries);
    EXPECT_NE(JsonHelper::ToJson(entries, true).find("\n    \"Items\""), std::string::npos);
}

TEST(JsonHelper, EmptyArray) {
    auto text = JsonHelper::ToJson(std::vector<int>{});
    EXPECT_EQ(text, R"({"Items":[]})");
    EXPECT_TRUE(JsonHelper::FromJson<int>(text).empty());
    EXPECT_TRUE(JsonHelper::FromJson<int>("{}").empty());
    EXPECT_TRUE(JsonHelper::FromJson<int>(R"({"Items":null})").empty());
}

TEST(JsonHelper, MalformedTextIsAClearError) {
    // The cases fail at different steps: two do not parse, one is no object, one has no array, and
    // two hold items of the wrong shape. Callers see the same exception type for all of them.
    for (const char* bad :
         {"", "{", "[1,2]", R"({"Items":5})", R"({"Items":["x"]})", R"({"Items":[{"name":1}]})"})
        EXPECT_THROW(JsonHelper::FromJson<Entry>(bad), std::invalid_argument) << bad;
}
