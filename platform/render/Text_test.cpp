/*
 * Exercises text layout from outside, through Layout, Measure and the two cache counters. Tests
 * build their settings with the fixture's helper, lay text out in a rectangle and look at the
 * resulting quads, lines and pages. The free helpers reduce quads to ink edges, which the wrapping
 * and alignment tests compare with the rectangle. Glyph metrics depend on the font, so most
 * geometry is checked as ratios or within tolerances, while counts, colours and cache hits are
 * checked exactly.
 */
#include "platform/render/Text.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace platform::render {
namespace {
using engine::Color;

// Left edge of the ink of one line, found through the line's slice of the shared glyph array. A
// line without glyphs gives the start value 1e9, so callers that need a real edge must pass a line
// that has ink.
float MinX(const TextLayout& l, const TextLine& line) {
    float x = 1e9f;
    for (int i = line.firstGlyph; i < line.firstGlyph + line.glyphCount; ++i)
        x = std::min(x, l.glyphs[i].rect.x);
    return x;
}
// Right edge of the ink. For a line without glyphs it gives -1e9, which passes any upper bound
// check.
float MaxX(const TextLayout& l, const TextLine& line) {
    float x = -1e9f;
    for (int i = line.firstGlyph; i < line.firstGlyph + line.glyphCount; ++i)
        x = std::max(x, l.glyphs[i].rect.xMax());
    return x;
}
// Top of the ink over all lines; y grows upwards, so the top is the largest value.
float MaxY(const TextLayout& l) {
    float y = -1e9f;
    for (auto& g : l.glyphs) y = std::max(y, g.rect.yMax());
    return y;
}
float MinY(const TextLayout& l) {
    float y = 1e9f;
    for (auto& g : l.glyphs) y = std::min(y, g.rect.y);
    return y;
}

// GoogleTest builds a new fixture object for each test, so each starts with its own TextSystem and
// no test sees layouts or glyphs cached by another.
class TextTest : public ::testing::Test {
  protected:
    TextSettings Settings(std::string text, float size = 40) {
        TextSettings s;
        s.text = std::move(text);
        s.size = size;
        return s;
    }
    TextSystem text;
};

// These characters take two or three bytes in UTF-8, so a count of exactly one quad shows that
// bytes are joined into characters before glyphs are looked up. The size check rules out an empty
// or tiny quad.
TEST_F(TextTest, AccentsAndSuitsHaveGlyphs) {
    for (const char* s : {"♦", "♠", "♥", "♣", "É", "Ã", "Ç", "Ó", "Ê", "Í", "Ú"}) {
        auto layout = text.Layout(Settings(s), {0, 0, 200, 100});
        ASSERT_EQ(layout->glyphs.size(), 1u) << s;
        EXPECT_GT(layout->glyphs[0].rect.width, 5) << s;
        EXPECT_GT(layout->glyphs[0].rect.height, 5) << s;
    }
}

TEST_F(TextTest, MeasureAddsUpAndScalesWithSize) {
    auto a = text.Measure(Settings("Truco"));
    auto b = text.Measure(Settings("Truco Truco"));
    auto big = text.Measure(Settings("Truco", 80));
    EXPECT_GT(a.x, 40);
    // Two words are wider than twice one word because the space between them has a width too.
    EXPECT_GT(b.x, 2 * a.x);
    // The tolerance is a tenth of the small size, so doubling from 40 to 80 must come within 5% of
    // exact. Rounding to whole pixels keeps the result from being exact.
    EXPECT_NEAR(big.x, 2 * a.x, 0.1f * a.x);
    EXPECT_NEAR(big.y, 2 * a.y, 0.1f * a.y);
    // Rasterised at half the pixels the size in units stays about the same.
    auto half = text.Measure(Settings("Truco"), 0, 0.5f);
    EXPECT_NEAR(half.x, a.x, 0.1f * a.x);
}

TEST_F(TextTest, WrapsAtSpacesWithinWidth) {
    auto s = Settings("um dois três quatro cinco seis sete");
    auto one = text.Measure(s);
    // The text is 2.5 times as wide as the rectangle, so two lines cannot hold it and at least
    // three are needed.
    float width = one.x / 2.5f;
    auto layout = text.Layout(s, {0, 0, width, 500});
    ASSERT_GE(layout->lines.size(), 3u);
    for (auto& line : layout->lines) {
        EXPECT_LE(line.width, width + 0.01f);
        // The rectangle starts at x = 0 and the text is left-aligned, so a right edge can be
        // compared directly with the width. The extra unit allows for ink that reaches past the
        // advance width.
        EXPECT_LE(MaxX(*layout, line), width + 1);
    }
    // Spaces are not drawn and no word is split: glyphs = letters.
    EXPECT_EQ(layout->glyphs.size(),
              std::string("umdoistrêsquatrocincoseissete").size() - 1);  // ê is 2 bytes
    // The preferred height depends on the lines and not on the rectangle's height: 500 and 10 must
    // give the same value.
    EXPECT_FLOAT_EQ(layout->preferredSize.y, text.Layout(s, {0, 0, width, 10})->preferredSize.y);
    // Without wrapping it stays one line.
    s.wrap = false;
    // Same text and rectangle as above with just the wrap flag changed, so this also fails if the
    // layout cache ignores that flag.
    EXPECT_EQ(text.Layout(s, {0, 0, width, 500})->lines.size(), 1u);
}

TEST_F(TextTest, LongWordBreaksInsideAndNewlinesBreak) {
    auto layout = text.Layout(Settings("AAAAAAAAAAAAAAAAAAAA"), {0, 0, 100, 500});
    EXPECT_GT(layout->lines.size(), 2u);
    for (auto& line : layout->lines) EXPECT_LE(line.width, 100.01f);
    // Two newlines in a row keep an empty line between them: the lines are "a", "b", an empty one
    // and "c", so index 2 has no glyphs but still counts.
    auto lines = text.Layout(Settings("a\nb\n\nc"), {0, 0, 1000, 500});
    EXPECT_EQ(lines->lines.size(), 4u);
    EXPECT_EQ(lines->lines[2].glyphCount, 0);
    // With y up, an earlier line has the larger baseline.
    EXPECT_GT(lines->lines[0].baseline, lines->lines[1].baseline);
}

struct AlignCase {
    const char* name;
    HorizontalAlign h;
    VerticalAlign v;
};

// Joins the fixture with GoogleTest's parameter interface, so one test body runs once per
// AlignCase.
class TextAlign : public TextTest, public ::testing::WithParamInterface<AlignCase> {};

TEST_P(TextAlign, PlacesTheLinesInTheRect) {
    const auto& c = GetParam();
    auto s = Settings("Vale 4\nTruco!");
    s.align = c.h;
    s.verticalAlign = c.v;
    // Lines align by their advance width, so the ink sits within a few units (side bearings) of the edge.
    Rect rect{100, 200, 600, 400};
    auto layout = text.Layout(s, rect);
    ASSERT_EQ(layout->lines.size(), 2u);
    for (auto& line : layout->lines) {
        float left = MinX(*layout, line), right = MaxX(*layout, line);
        switch (c.h) {
            case HorizontalAlign::Left:
                EXPECT_NEAR(left, rect.x, 8);
                break;
            case HorizontalAlign::Right:
                EXPECT_NEAR(right, rect.xMax(), 8);
                break;
            case HorizontalAlign::Center:
                EXPECT_NEAR((left + right) / 2, rect.center().x, 8);
                break;
        }
    }
    float top = MaxY(*layout), bottom = MinY(*layout);
    float h = layout->preferredSize.y;
    switch (c.v) {
        case VerticalAlign::Top:
            // Ink starts somewhat below the top of its line box, so a gap of up to 0.3 of the
            // two-line height is accepted, but the ink may not rise above the rectangle. The
            // bottom case mirrors this.
            EXPECT_NEAR(top, rect.yMax(), 0.3f * h);
            EXPECT_LE(top, rect.yMax());
            break;
        case VerticalAlign::Bottom:
            EXPECT_NEAR(bottom, rect.y, 0.3f * h);
            EXPECT_GE(bottom, rect.y);
            break;
        case VerticalAlign::Middle:
            // Ink is not centred exactly in its line boxes, as space is kept for accents and
            // descenders, hence a tolerance and no equality.
            EXPECT_NEAR((top + bottom) / 2, rect.center().y, 0.15f * h);
            break;
    }
}

// The last argument names each case after its table entry. GoogleTest needs these names to be
// unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Table, TextAlign,
    ::testing::Values(AlignCase{"TopLeft", HorizontalAlign::Left, VerticalAlign::Top},
                      AlignCase{"MiddleCenter", HorizontalAlign::Center, VerticalAlign::Middle},
                      AlignCase{"BottomRight", HorizontalAlign::Right, VerticalAlign::Bottom},
                      AlignCase{"TopCenter", HorizontalAlign::Center, VerticalAlign::Top}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TextTest, RichTextColoursAndGradientReachTheGlyphs) {
    auto s = Settings("a<#FF0000>b</color>");
    s.color = Color(0, 0, 1);
    auto layout = text.Layout(s, {0, 0, 500, 100});
    ASSERT_EQ(layout->glyphs.size(), 2u);
    EXPECT_EQ(layout->glyphs[0].topLeft, Color(0, 0, 1));
    // The run colour replaces the base colour: multiplying red by the blue base would have given
    // black.
    EXPECT_EQ(layout->glyphs[1].topLeft, Color(1, 0, 0));
    s.text = "ab";
    // A white base leaves the gradient's corner colours unchanged by the multiplication, so they
    // can be compared exactly.
    s.color = Color::White();
    s.gradient = TextGradient::Horizontal(Color(1, 1, 0), Color(1, 0, 0));
    layout = text.Layout(s, {0, 0, 500, 100});
    // Both glyphs must show the full yellow to red range, as the gradient spans a glyph and not
    // the whole text.
    for (auto& g : layout->glyphs) {
        EXPECT_EQ(g.topLeft, Color(1, 1, 0));
        EXPECT_EQ(g.bottomLeft, Color(1, 1, 0));
        EXPECT_EQ(g.topRight, Color(1, 0, 0));
        EXPECT_EQ(g.bottomRight, Color(1, 0, 0));
    }
    // Markup off: tags are text.
    s.richText = false;
    s.text = "<b>";
    EXPECT_EQ(text.Layout(s, {0, 0, 500, 100})->glyphs.size(), 3u);
}

TEST_F(TextTest, CachesLayoutsAndGlyphs) {
    auto s = Settings("Seis!");
    auto first = text.Layout(s, {0, 0, 300, 100});
    auto glyphs = text.cachedGlyphs();
    auto hits = text.layoutCacheHits();
    // Compares pointers: an equal request must return the very same layout object, and the hit
    // counter must rise by exactly one.
    EXPECT_EQ(text.Layout(s, {0, 0, 300, 100}), first);
    EXPECT_EQ(text.layoutCacheHits(), hits + 1);
    // A different text, so a new layout, but its four letters were already rasterised for "Seis!"
    // and the glyph count must not grow.
    text.Layout(Settings("Seis"), {0, 0, 300, 100});
    EXPECT_EQ(text.cachedGlyphs(), glyphs);
}

// Twenty sizes of 26 letters make 520 large glyphs. The bound is on the pages one layout refers
// to, the largest number seen over the run.
TEST_F(TextTest, GlyphCacheStaysBoundedAcrossManySizes) {
    std::size_t most = 0;
    for (int size = 200; size < 400; size += 10) {
        auto layout =
            text.Layout(Settings("ABCDEFGHIJKLMNOPQRSTUVWXYZ", static_cast<float>(size)), {0, 0, 1e5f, 1e3f});
        ASSERT_EQ(layout->glyphs.size(), 26u);
        // A quad's page is an index into its own layout's page list, so it must stay inside that
        // list.
        for (auto& g : layout->glyphs) ASSERT_LT(g.page, static_cast<int>(layout->pages.size()));
        most = std::max(most, layout->pages.size());
    }
    EXPECT_LE(most, 10u);
}

TEST_F(TextTest, OddInputDoesNotBreakLayout) {
    // In order: bytes that are never valid UTF-8, the first byte of a two-byte character with
    // nothing after it, a long word without a break, and a very large size tag.
    for (std::string bad : {std::string("\xff\xfe abc"), std::string("\xc3"), std::string(2000, 'x'),
                            std::string("<size=9999>x")}) {
        auto layout = text.Layout(Settings(bad), {0, 0, 300, 100});
        EXPECT_FALSE(layout->lines.empty());
    }
    EXPECT_EQ(text.Layout(Settings(""), {0, 0, 300, 100})->glyphs.size(), 0u);
    // Size, rectangle and scale are all zero, the values a layout could end up dividing by. The
    // call has to return; its result is not examined.
    auto s = Settings("x", 0);
    EXPECT_NO_FATAL_FAILURE(text.Layout(s, {0, 0, 0, 0}, 0));
}

}  // namespace
}  // namespace platform::render
