/*
 * Checks the parser through a table of markup strings with their expected runs, then checks
 * escaping and stripping through that same parser. Table cases compare the whole vector, so a
 * wrong split between runs fails just as a wrong style does. The escape test places typed text
 * inside a red tag and expects it back unchanged.
 */
#include "platform/render/RichText.h"

#include <gtest/gtest.h>

namespace platform::render {
namespace {
using engine::Color;

const RunStyle kBase{Color::White(), false, false, 36};

// The defaults repeat kBase's values, so an expected run spells out only what its tags change.
RunStyle With(Color c, bool b = false, bool i = false, float size = 36) {
    return {c, b, i, size};
}
RunStyle Bold() {
    return With(Color::White(), true);
}
RunStyle Italic() {
    return With(Color::White(), false, true);
}
RunStyle Sized(float s) {
    return With(Color::White(), false, false, s);
}

const Color kRed = Color::FromRgb(0xFF0000);
// Matches the hex form only; the parser's own "green" is 0x008000, a different colour.
const Color kGreen = Color::FromRgb(0x00FF00);
const Color kYellow = Color::FromRgb(0xFFFF00);

struct ParseCase {
    // Becomes the test's name suffix, so it has to be unique and made of characters GoogleTest
    // accepts there.
    const char* name;
    const char* markup;
    std::vector<TextRun> runs;
};

class RichTextParse : public ::testing::TestWithParam<ParseCase> {};

TEST_P(RichTextParse, Runs) {
    const auto& c = GetParam();
    EXPECT_EQ(ParseRichText(c.markup, kBase), c.runs) << c.markup;
}

// CrossedTagsCloseTheirOwnKind covers a close that skips over an inner level: "</b>" leaves the
// red open, so "c" is red but not bold. In LoneBrackets the body " 2 " parses as no tag, and the
// last '<' has no '>' at all, so everything joins into one base run.
INSTANTIATE_TEST_SUITE_P(
    Table, RichTextParse,
    ::testing::Values(
        ParseCase{"Plain", "Olá, ♦♠♥♣", {{"Olá, ♦♠♥♣", kBase}}}, ParseCase{"Empty", "", {}},
        ParseCase{"Color", "a<color=#FF0000>b</color>c", {{"a", kBase}, {"b", With(kRed)}, {"c", kBase}}},
        ParseCase{
            "ColorByName", "<color=red>a</color><color=yellow>b", {{"a", With(kRed)}, {"b", With(kYellow)}}},
        ParseCase{"UnknownColorNameIsText", "<color=Red>x", {{"<color=Red>x", kBase}}},
        ParseCase{"ColorQuoted", "<color=\"#00FF00\">x</color>", {{"x", With(kGreen)}}},
        ParseCase{"ColorWithAlpha", "<color=#FF000080>x", {{"x", With({1, 0, 0, 128 / 255.0f})}}},
        ParseCase{"Shorthand", "<#FF0000>05</color>s", {{"05", With(kRed)}, {"s", kBase}}},
        ParseCase{"LowerHex", "<#ff0000>x", {{"x", With(kRed)}}},
        ParseCase{"Italic", "<i>x</i>y", {{"x", Italic()}, {"y", kBase}}},
        ParseCase{"UnclosedRunsToTheEnd", "<b>x", {{"x", Bold()}}},
        ParseCase{"BoldItalic", "<b>a<i>b</i></b>", {{"a", Bold()}, {"b", With(Color::White(), true, true)}}},
        ParseCase{"Size", "<size=50>G</size>g", {{"G", Sized(50)}, {"g", kBase}}},
        ParseCase{"NestedColors",
                  "<#FF0000>a<#00FF00>b</color>c</color>d",
                  {{"a", With(kRed)}, {"b", With(kGreen)}, {"c", With(kRed)}, {"d", kBase}}},
        ParseCase{"CrossedTagsCloseTheirOwnKind",
                  "<b>a<#FF0000>b</b>c</color>",
                  {{"a", Bold()}, {"b", With(kRed, true)}, {"c", With(kRed)}}},
        ParseCase{"SameStyleRunsMerge", "a<b></b>b", {{"ab", kBase}}},
        ParseCase{"UnknownTagIsText", "<u>x</u>", {{"<u>x</u>", kBase}}},
        ParseCase{"BadColorIsText", "<color=#GG0000>x", {{"<color=#GG0000>x", kBase}}},
        ParseCase{"ShortColorIsText", "<#F00>x", {{"<#F00>x", kBase}}},
        ParseCase{"BadSizeIsText", "<size=-3>x<size=abc>", {{"<size=-3>x<size=abc>", kBase}}},
        ParseCase{"StrayCloseIsText", "a</b>b</color>", {{"a</b>b</color>", kBase}}},
        ParseCase{"LoneBrackets", "1 < 2 > 0 <", {{"1 < 2 > 0 <", kBase}}},
        ParseCase{"TagInsideBracketText", "<<b>x", {{"<", kBase}, {"x", Bold()}}},
        ParseCase{"NoParse", "<noparse><b>x</b></noparse>", {{"<b>x</b>", kBase}}},
        ParseCase{"NoParseUnclosed", "<b>a<noparse><i>", {{"a<i>", Bold()}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RichTextEscape, PlayerTagsShowAsTyped) {
    // Several samples hold closing tags, which would end the surrounding red or a noparse stretch
    // if they were read as markup.
    for (const char* typed : {"<b>oi</b>", "<color=#FF0000>vermelho", "</color></b>", "</noparse><b>x",
                              "<noparse>", "a<<b>>c", "sem tags", "ÇÃ ♥ <#00FF00>"}) {
        std::string escaped = EscapeRichText(typed);
        // Inside someone else's styled text, the player's text keeps the surrounding style.
        auto runs = ParseRichText("<#FF0000>" + escaped + "</color>!", kBase);
        // Escaping cuts the text into pieces, "<" then "b>oi" and so on, but all are red and merge
        // into one run; "!" is the second. ASSERT stops here on a mismatch, before runs[1] could
        // be read out of range.
        ASSERT_EQ(runs.size(), 2u) << typed;
        EXPECT_EQ(runs[0].text, typed);
        EXPECT_EQ(runs[0].style, With(kRed));
        EXPECT_EQ(runs[1].text, "!");
        // Stripping undoes escaping, giving back the typed bytes.
        EXPECT_EQ(StripRichText(escaped), typed);
    }
}

TEST(RichTextStrip, DropsOnlyKnownTags) {
    // "<u>" survives because the parser keeps unknown tags as text, and the spaces around removed
    // tags stay too.
    EXPECT_EQ(StripRichText("<b>Truco</b> <#FFAA00>x</color> <u>"), "Truco x <u>");
}

}  // namespace
}  // namespace platform::render
