/*
 * Feeds JSON text to SceneryDescription::Parse and checks both of its outcomes: a filled
 * description, or a false result with a message in the error string. One test reads fields back
 * from a full example, one runs a table of broken inputs, and one passes too many objects. Most
 * inputs go through a helper that splices extra members into a description already holding a
 * level, a backdrop and turns, so a refusal points to the spliced part.
 */
#include "table/level/SceneryDescription.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace Varnel::Games {
namespace {

// Exactly four pairs, because a list of three is among the refused inputs below.
const char* kTurns = R"("turns": [[0, -4], [4, 0], [0, 5], [-4, 0]])";

// The extra text lands straight after the turns and before the closing brace, so it has to start
// with a comma, or be empty as in the object-count test.
std::string Scenery(const std::string& extra) {
    return std::string(R"({"level": "BAR", "backdrop": "Levels/level-bar", )") + kTurns + extra + "}";
}

TEST(SceneryDescription, ReadsObjectsWithTheirPartsInOrder) {
    // The lamp's position has two numbers and the Tv's has three; both forms must parse.
    auto data = nlohmann::json::parse(Scenery(R"(, "lights": [{"name": "Lamp", "position": [1, 2]}],
        "objects": [{"name": "Tv", "position": [1, 2, 3], "scale": 2, "behaviour": "AdvertisingController",
                     "tap": [2, 1], "values": {"idTv": 2}, "sprites": ["a", "b"], "order": 3, "active": false,
                     "children": [{"name": "C0", "sprite": "x"}, {"name": "C1", "text": "01"}]}])"));
    std::string error;
    auto d = SceneryDescription::Parse(data, error);
    ASSERT_TRUE(d) << error;
    EXPECT_EQ(d->level, GameLevel::BAR);
    ASSERT_EQ(d->turns.size(), 4u);
    EXPECT_EQ(d->turns[2].y, 5);
    ASSERT_EQ(d->lights.size(), 1u);
    ASSERT_EQ(d->objects.size(), 1u);
    const auto& tv = d->objects[0];
    EXPECT_EQ(tv.position.z, 3);
    EXPECT_EQ(tv.scale, 2);
    EXPECT_EQ(tv.behaviour, "AdvertisingController");
    ASSERT_TRUE(tv.tap);
    EXPECT_EQ(tv.tap->x, 2);
    EXPECT_EQ(tv.Value("idTv", 0), 2);
    // An absent key gives the caller's fallback, here 7, rather than an error.
    EXPECT_EQ(tv.Value("missing", 7), 7);
    EXPECT_EQ(tv.sprites, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(tv.order, 3);
    EXPECT_FALSE(tv.active);
    ASSERT_EQ(tv.children.size(), 2u);
    EXPECT_EQ(tv.children[0].name, "C0");
    EXPECT_EQ(tv.children[1].text, "01");
}

TEST(SceneryDescription, BadDescriptionsNameTheFieldAtFault) {
    struct Case {
        std::string text;
        std::string where;
    };
    std::string deep = R"({"name": "n"})";
    // Each pass wraps the text in one more parent, so eight passes give nine levels of objects,
    // which Parse must refuse.
    for (int i = 0; i < 8; ++i) deep = R"({"name": "n", "children": [)" + deep + "]}";
    // Each entry pairs a text with the path its message must contain. Indices count from 0, so
    // turns[3] is the fourth turn. Level names are matched by case: Bar is refused where BAR is
    // accepted.
    const Case cases[] = {
        {"[]", "scenery"},
        {R"({"backdrop": "b", "turns": []})", "level"},
        {R"({"level": "NONE", "backdrop": "b"})", "level"},
        {R"({"level": "Bar", "backdrop": "b"})", "level"},
        {R"({"level": 2, "backdrop": "b"})", "level"},
        {R"({"level": "BAR", "turns": []})", "backdrop"},
        {R"({"level": "BAR", "backdrop": "b", "turns": [[0, 0], [1, 1], [2, 2]]})", "turns"},
        {R"({"level": "BAR", "backdrop": "b", "turns": [[0, 0], [1, 1], [2, 2], [3]]})", "turns[3]"},
        {R"({"level": "BAR", "backdrop": "b", "turns": [[0, 0], [1, 1], [2, 2], [3, 1e9]]})", "turns[3]"},
        {R"({"level": "BAR", "backdrop": "b", "turns": [[0, 0], [1, 1], [2, 2], ["3", 1]]})", "turns[3]"},
        {Scenery(R"(, "objects": {})"), "objects"},
        {Scenery(R"(, "objects": [{"position": [0, 0]}])"), "objects[0].name"},
        {Scenery(R"(, "objects": [{"name": ""}])"), "objects[0].name"},
        {Scenery(R"(, "lights": [{"name": "L", "sprite": 3}])"), "lights[0].sprite"},
        {Scenery(R"(, "objects": [{"name": "a", "scale": 0}])"), "objects[0].scale"},
        {Scenery(R"(, "objects": [{"name": "a", "order": 1.5}])"), "objects[0].order"},
        {Scenery(R"(, "objects": [{"name": "a", "active": "yes"}])"), "objects[0].active"},
        {Scenery(R"(, "objects": [{"name": "a", "tap": [0, 1]}])"), "objects[0].tap"},
        {Scenery(R"(, "objects": [{"name": "a", "values": {"id": "one"}}])"), "objects[0].values.id"},
        {Scenery(R"(, "objects": [{"name": "a", "sprites": ["x", 1]}])"), "objects[0].sprites"},
        {Scenery(R"(, "objects": [{"name": "a", "children": [{"name": "b", "position": [0]}]}])"),
         "objects[0].children[0].position"},
        {Scenery(R"(, "objects": [)" + deep + "]"), "nested too deeply"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::string error;
        auto data = nlohmann::json::parse(c.text);
        EXPECT_FALSE(SceneryDescription::Parse(data, error));
        // A substring search leaves the rest of the message's wording free to change.
        EXPECT_NE(error.find(c.where), std::string::npos) << error;
    }
}

TEST(SceneryDescription, TooManyObjectsAreRefused) {
    nlohmann::json data = nlohmann::json::parse(Scenery(""));
    data["objects"] = nlohmann::json::array();
    // The inner braces are a key and a value, which nlohmann turns into an object rather than an
    // array. The objects run from o0 to o499, and the message has to blame their count.
    for (int i = 0; i < 500; ++i) data["objects"].push_back({{"name", "o" + std::to_string(i)}});
    std::string error;
    EXPECT_FALSE(SceneryDescription::Parse(data, error));
    EXPECT_NE(error.find("too many"), std::string::npos) << error;
}

}  // namespace
}  // namespace Varnel::Games
