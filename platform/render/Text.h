#pragma once
#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/render/Font.h"
#include "platform/render/Rect.h"
#include "platform/render/RichText.h"
#include "platform/render/Texture.h"

namespace platform::render {

enum class HorizontalAlign : std::uint8_t { Left, Center, Right };
enum class VerticalAlign : std::uint8_t { Top, Middle, Bottom };

// Corner colours multiplied into every glyph (each glyph gets the whole gradient, left to right and
// top to bottom), on top of the run colours.
struct TextGradient {
    bool enabled = false;
    engine::Color topLeft, topRight, bottomLeft, bottomRight;
    static TextGradient Horizontal(engine::Color left, engine::Color right) {
        return {true, left, right, left, right};
    }
    bool operator==(const TextGradient&) const = default;
};

struct TextSettings {
    std::string text;            // UTF-8; markup when richText
    std::shared_ptr<Font> font;  // null: Font::Default()
    float size = 36;             // em size in the units of the layer it is drawn in
    engine::Color color = engine::Color::White();
    bool bold = false;
    bool italic = false;
    bool richText = true;
    bool wrap = true;  // break lines at spaces (or inside a word too long for a line)
    HorizontalAlign align = HorizontalAlign::Left;
    VerticalAlign verticalAlign = VerticalAlign::Top;
    float lineSpacing = 1;  // multiple of the font's line height
    TextGradient gradient;
    bool operator==(const TextSettings&) const = default;
};

// One glyph quad of a laid-out text, in the units of the layout (y up, relative to the layout rect).
struct GlyphQuad {
    Rect rect;
    Rect source;  // pixels in the page texture, origin top-left
    int page = 0;
    engine::Color topLeft, topRight, bottomLeft, bottomRight;
};

struct TextLine {
    float width = 0;     // units
    float baseline = 0;  // y of the baseline, units, relative to the rect's bottom
    int firstGlyph = 0;
    int glyphCount = 0;
};

// Text laid out in a rectangle. Text that does not fit overflows the rectangle (it is never cut).
struct TextLayout {
    std::vector<GlyphQuad> glyphs;
    std::vector<std::shared_ptr<Texture>> pages;
    std::vector<TextLine> lines;
    engine::Vector2 preferredSize;  // width of the widest line, height of all lines (units)
    float pixelsPerUnit = 1;
};

// Lays out text with SDL_ttf and caches rasterised glyphs in atlas pages (per font face and pixel size)
// and recent layouts. One per renderer; usable without one (tests, measuring).
class TextSystem {
  public:
    TextSystem();
    ~TextSystem();
    TextSystem(const TextSystem&) = delete;
    TextSystem& operator=(const TextSystem&) = delete;

    // Glyphs are rasterised at size * pixelsPerUnit pixels, so text is crisp at any canvas scale.
    std::shared_ptr<const TextLayout> Layout(const TextSettings& settings, Rect rect,
                                             float pixelsPerUnit = 1);
    // Size the text needs; maxWidth <= 0 means no wrapping.
    engine::Vector2 Measure(const TextSettings& settings, float maxWidth = 0, float pixelsPerUnit = 1);

    // How many glyphs are cached and how many layouts were served from the cache (diagnostics, tests).
    std::size_t cachedGlyphs() const;
    std::uint64_t layoutCacheHits() const { return hits_; }

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::uint64_t hits_ = 0;
};

}  // namespace platform::render
