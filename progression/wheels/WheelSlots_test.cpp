/*
 * Checks slot loading from the shipped file and from JSON written in the tests. Each test holds a
 * LogCapture, because dropped slots and unusable input are reported through the log and not
 * through a return value. The counts of warnings and errors are therefore checked along with the
 * slots that remain.
 */
#include "progression/wheels/WheelSlots.h"

#include <gtest/gtest.h>

#include "platform/engine/Log.h"

namespace {
using platform::engine::LogCapture;
using platform::engine::LogLevel;

TEST(WheelSlotsTest, TheShippedFileGivesEightSlotsToEachWheel) {
    LogCapture log;
    auto slots = WheelSlots::Load(WheelSlots::DefaultFile());
    EXPECT_EQ(slots.daily.size(), 8u);
    EXPECT_EQ(slots.bonus.size(), 8u);
    // A dropped slot would warn, so this also proves that the file holds no surplus or damaged
    // entries.
    EXPECT_EQ(log.Count(LogLevel::Warning) + log.Count(LogLevel::Error), 0);
}

// Each damaged slot is dropped with a warning; the good ones keep their order.
TEST(WheelSlotsTest, ABadSlotIsDroppedWithAWarning) {
    struct Case {
        const char* name;
        const char* daily;  // one slot's JSON between two good ones
    };
    // Each entry breaks one rule only, so a failure points at the check for that rule. The
    // repeated index clashes with the good slot "a" placed before it.
    const Case cases[] = {
        {"not an object", R"(7)"},
        {"no index", R"({"Item": "coins", "Amount": 5})"},
        {"an empty index", R"({"Index": "", "Item": "coins", "Amount": 5})"},
        {"a repeated index", R"({"Index": "a", "Item": "coins", "Amount": 5})"},
        {"an unknown item", R"({"Index": "x", "Item": "gold", "Amount": 5})"},
        {"the none item", R"({"Index": "x", "Item": "none", "Amount": 5})"},
        {"a negative id", R"({"Index": "x", "Item": "coins", "IdItem": -1, "Amount": 5})"},
        {"a zero amount", R"({"Index": "x", "Item": "coins", "Amount": 0})"},
        {"a huge amount", R"({"Index": "x", "Item": "coins", "Amount": 9000000000})"},
        {"a text amount", R"({"Index": "x", "Item": "coins", "Amount": "5"})"},
        {"a fractional amount", R"({"Index": "x", "Item": "coins", "Amount": 2.5})"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        std::string text = std::string(R"({"daily": [{"Index": "a", "Item": "coins", "Amount": 10}, )") +
                           c.daily +
                           R"(, {"Index": "b", "Item": "beans", "IdItem": 0, "Amount": 2}],
                              "bonus": [{"Id": "1", "Amount": 3}]})";
        auto slots = WheelSlots::Parse(text);
        ASSERT_EQ(slots.daily.size(), 2u);
        EXPECT_EQ(slots.daily[0].index, "a");
        EXPECT_EQ(slots.daily[0].enumItem, Itens::coins);
        // The slot after the damaged one moves up to position 1, which shows that reading went on.
        EXPECT_EQ(slots.daily[1].index, "b");
        EXPECT_EQ(slots.daily[1].amount, 2);
        // Damage in the daily list leaves the bonus list whole.
        ASSERT_EQ(slots.bonus.size(), 1u);
        EXPECT_EQ(log.Count(LogLevel::Warning), 1);
    }
}

TEST(WheelSlotsTest, ABadBonusSlotIsDropped) {
    LogCapture log;
    // Ids 1 and 3 survive. The amount -3, the missing Id and the second "1" account for the three
    // warnings.
    auto slots = WheelSlots::Parse(
        R"({"daily": [], "bonus": [{"Id": "1", "Amount": 3}, {"Id": "2", "Amount": -3}, {"Amount": 4}, {"Id": "1", "Amount": 5}, {"Id": "3", "Amount": 10}]})");
    ASSERT_EQ(slots.bonus.size(), 2u);
    EXPECT_EQ(slots.bonus[1].amount, 10);
    EXPECT_EQ(log.Count(LogLevel::Warning), 3);
}

// A file that cannot be used leaves both wheels without slots, with an error.
TEST(WheelSlotsTest, AnUnusableFileGivesEmptyWheels) {
    // The first three texts fail as a whole with one error; the last is a valid object whose two
    // lists have the wrong type, so each wheel logs its own. Hence at least one.
    for (const char* text : {"", "{", "[]", R"({"daily": 3, "bonus": {}})"}) {
        SCOPED_TRACE(text);
        LogCapture log;
        auto slots = WheelSlots::Parse(text);
        EXPECT_TRUE(slots.daily.empty());
        EXPECT_TRUE(slots.bonus.empty());
        EXPECT_GE(log.Count(LogLevel::Error), 1);
    }
    LogCapture log;
    EXPECT_TRUE(WheelSlots::Load("/nonexistent/wheels.json").daily.empty());
    // Exactly one error: Load returns before parsing when the file does not open.
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
}

TEST(WheelSlotsTest, SlotsPastTheLimitAreDropped) {
    std::string text = R"({"bonus": [], "daily": [)";
    // The indices 0 to 19 are all different, so only the limit can drop a slot.
    for (int i = 0; i < 20; ++i)
        text += (i ? "," : "") + std::string(R"({"Index": ")") + std::to_string(i) +
                R"(", "Item": "coins", "Amount": 1})";
    text += "]}";
    LogCapture log;
    auto slots = WheelSlots::Parse(text);
    EXPECT_EQ(slots.daily.size(), WheelSlots::kMaxSlots);
    // Reading stops at the 17th good slot, so four surplus slots cause one warning, not four.
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
}

}  // namespace
