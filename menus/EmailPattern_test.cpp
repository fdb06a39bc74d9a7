/*
 * Checks the address pattern against a table of accepted and refused addresses, then the length
 * limit that is applied before the pattern.
 */
#include "menus/EmailPattern.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The reason is printed with the address when a row fails, so it should name the one rule the row
// exercises.
struct AddressCase {
    const char* address;
    bool matches;
    const char* why;
};

const AddressCase kAddresses[] = {
    {"ana@example.com", true, "a plain address"},
    {"ANA.SILVA@Example.COM.BR", true, "case does not matter"},
    {"@x.com", true, "an empty local part"},
    {"a@x.com", true, "a one-letter domain"},
    {"o'neil+truco@mail-server.net", true, "the allowed signs"},
    {"first.last@sub.domain.org", true, "single dots in both parts"},
    {"\"a b@c\"@example.com", true, "a quoted local part"},
    {R"("a\"b"@example.com)", true, "an escaped quote inside quotes"},
    {"a_b@my_host.com", true, "word characters in the domain"},
    {".ana@example.com", false, "a leading dot"},
    {"ana..silva@example.com", false, "two dots in a row before the at sign"},
    {"ana.@example.com", false, "a dot right before the at sign"},
    {"ana@example.c", false, "a one-letter top level"},
    {"ana@example.c0m", false, "a digit in the top level"},
    {"ana@-example.com", false, "a domain beginning with a hyphen"},
    {"ana@example-.com", false, "a domain ending with a hyphen"},
    {"ana@example.com.", false, "a top level ending with a dot"},
    {"ana@example", false, "no top level"},
    {"anaexample.com", false, "no at sign"},
    {"ana@example.com ", false, "something after the address"},
    {"ana silva@example.com", false, "a blank in the local part"},
    {"ana@@example.com", false, "two at signs"},
    {"\"a\"b\"@example.com", false, "a bare quote inside quotes"},
    {"", false, "nothing"},
};

TEST(EmailPattern, MatchesExactlyTheAddressesOfThePattern) {
    for (const auto& c : kAddresses)
        EXPECT_EQ(EmailPattern::Matches(c.address), c.matches) << c.address << ": " << c.why;
}

TEST(EmailPattern, AnOverlongInputIsNoAddress) {
    // 400 letters and the 12 characters of "@example.com" make 412, over the limit of 320. The
    // form itself fits the pattern, so only the length check can refuse it.
    EXPECT_FALSE(EmailPattern::Matches(std::string(400, 'a') + "@example.com"));
}

}  // namespace
