/*
 * Checks the nick name rules without a screen or a player record. A table of typed names goes
 * through Trim() and Refusal() just as the panels do it, and a second test pins the unit count on
 * its own.
 */
#include "menus/NickNameRules.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "menus/LoginTexts.h"

namespace {

namespace T = LoginTexts;

struct NameCase {
    const char* typed;
    const char* current;
    bool rename;
    std::optional<std::string_view> refusal;
    const char* why;
};

// The names with \x8F are split into two literals because a hex escape takes in the hex digits
// that follow it, and "ab" would be read as part of the escape.
const NameCase kNames[] = {
    {"Truqueiro", "Dirozezed", true, std::nullopt, "a new name"},
    {"Dirozezed", "Dirozezed", true, T::NameEquals, "the same nick in the rename panel"},
    {"Dirozezed", "Dirozezed", false, std::nullopt, "the prompt accepts the current nick"},
    {"  Dirozezed  ", "Dirozezed", true, T::NameEquals, "trimmed before the comparison"},
    {"", "Dirozezed", true, T::NameEmpty, "empty"},
    {"    ", "Dirozezed", false, T::NameEmpty, "only blanks"},
    {"Maria", "Dirozezed", false, T::NameMinCharacters, "five characters"},
    {"Marias", "Dirozezed", false, std::nullopt, "six characters"},
    {" Maria ", "Dirozezed", true, T::NameMinCharacters, "five once trimmed"},
    {"Joãoz", "Dirozezed", false, T::NameMinCharacters, "an accented letter counts one"},
    {"J\xF0\x9F\x83\x8F"
     "ab",
     "Dirozezed", false, T::NameMinCharacters, "four characters, one a pair: five units"},
    {"J\xF0\x9F\x83\x8F"
     "abc",
     "Dirozezed", false, std::nullopt, "five characters, one a pair: six units"},
    {"", "", true, T::NameEquals, "the same-nick rule comes first"},
};

TEST(NickNameRules, TheRulesRefuseInTheirOrder) {
    for (const auto& c : kNames) {
        const auto name = NickNameRules::Trim(c.typed);
        // Comparing the optionals covers both outcomes: nullopt stands for a name that passes.
        EXPECT_EQ(NickNameRules::Refusal(name, c.current, c.rename), c.refusal) << c.why;
    }
}

TEST(NickNameRules, LengthsCountUtf16Units) {
    EXPECT_EQ(NickNameRules::Utf16Units("abc"), 3u);
    EXPECT_EQ(NickNameRules::Utf16Units("ção"), 3u);
    // Four bytes, one character, two units.
    EXPECT_EQ(NickNameRules::Utf16Units("\xF0\x9F\x83\x8F"), 2u);
}

}  // namespace
