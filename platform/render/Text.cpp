/*
 * Lays out styled text into textured quads, rasterising glyphs on demand into shared atlas pages.
 * Layout first looks for a finished result under a key made of its inputs; on a miss it splits the
 * text into styled characters, places them with a pen while breaking lines, then positions the
 * lines in the rectangle and emits the quads. Font metrics and glyph sizes are in pixels, and
 * dividing by pixels per unit turns them into layout units. Faces, glyphs, pages and cached
 * layouts refer to one another, so they are dropped together.
 */
#include "platform/render/Text.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <utf8.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <tuple>

#include "platform/engine/Log.h"
#include "platform/render/SdlRuntime.h"

namespace platform::render {
namespace {

constexpr int kPageSize = 1024;
constexpr int kMaxPixelSize = 512;
constexpr std::size_t kLayoutCacheSize = 512;
// Text drawn at many sizes (a scale tween) rasterises a glyph set per pixel size; past this many atlas
// pages the whole glyph cache starts again rather than growing without end.
constexpr std::size_t kMaxPages = 8;

// Page -1 also marks a glyph that could not be rendered or placed; its advance still moves the
// pen.
struct Glyph {
    int page = -1;  // -1: nothing to draw (a space)
    SDL_Rect source{};
    int offsetX = 0;    // pixels from the pen to the left of `source`
    int offsetTop = 0;  // pixels from the line's ascent line down to the top of `source`
    int advance = 0;
};

// A null font records a failed open, so the file is not tried and logged again for each layout.
struct Face {
    TTF_Font* font = nullptr;
    int ascent = 0, descent = 0, lineSkip = 0;
    std::map<std::uint32_t, Glyph> glyphs;
};

// Glyphs are packed in rows: x and y are the next free spot, and shelf is the height of the
// tallest glyph in the current row.
struct Page {
    std::shared_ptr<Texture> texture;
    int x = 0, y = 0, shelf = 0;
};

// A character with the style it is drawn in.
struct Char {
    std::uint32_t cp;
    // Index into both the `styles` and `faces` lists that Layout builds.
    int style;
};

// Bit 0 is bold and bit 1 italic; GetFace takes the number apart the same way.
int FaceIndex(bool bold, bool italic) {
    return (bold ? 1 : 0) | (italic ? 2 : 0);
}

void AppendBytes(std::string& key, const void* data, std::size_t size) {
    key.append(static_cast<const char*>(data), size);
}
template <class T>
void Append(std::string& key, const T& value) {
    AppendBytes(key, &value, sizeof(value));
}
// Overload for colours, adding just the four channels to the key.
void Append(std::string& key, const engine::Color& c) {
    Append(key, c.r);
    Append(key, c.g);
    Append(key, c.b);
    Append(key, c.a);
}

}  // namespace

// Faces and glyphs sit in std::map because Layout holds pointers and references to them while
// adding more, and map insertion does not move existing entries.
struct TextSystem::Impl {
    bool ready = false;
    std::map<std::tuple<std::uint64_t, int, int>, Face> faces;
    std::vector<Page> pages;
    // Kept in the same order as `pages`, so a glyph's page number is valid in both.
    std::vector<std::shared_ptr<Texture>> pageTextures;
    std::list<std::pair<std::string, std::shared_ptr<const TextLayout>>> lru;
    // Points into `lru`. List iterators survive reordering, so a hit can move its entry without
    // touching this map.
    std::unordered_map<std::string, decltype(lru)::iterator> cache;

    ~Impl() { Reset(); }

    // Cached layouts must go as well, since their quads hold page numbers that would otherwise
    // point at new, different pages. Any Face or Glyph reference taken before this call is dead
    // after it.
    void Reset() {
        for (auto& [key, face] : faces)
            if (face.font) TTF_CloseFont(face.font);
        faces.clear();
        pages.clear();
        pageTextures.clear();
        cache.clear();
        lru.clear();
    }

    Face* GetFace(const Font& font, int faceIndex, int pixelSize) {
        auto key = std::make_tuple(font.id(), faceIndex, pixelSize);
        auto it = faces.find(key);
        if (it != faces.end()) return it->second.font ? &it->second : nullptr;
        // The entry is inserted before the font is opened, which is how a failure gets remembered.
        Face& face = faces[key];
        const auto& files = font.files();
        const std::filesystem::path* file = &files.regular;
        int synth = TTF_STYLE_NORMAL;
        bool bold = faceIndex & 1, italic = faceIndex & 2;
        // An exact file for the style wins and needs no synthetic styling.
        if (bold && italic && !files.boldItalic.empty()) {
            file = &files.boldItalic;
        } else if (bold && !italic && !files.bold.empty()) {
            file = &files.bold;
        } else if (italic && !bold && !files.italic.empty()) {
            file = &files.italic;
        } else {
            // Uses the nearest file and lets SDL_ttf fake the rest. Bold italic with only a bold
            // file opens that one and synthesises italic; with separate bold and italic files,
            // bold is chosen; with neither, the regular file gets both effects.
            if (bold && !files.bold.empty())
                file = &files.bold, bold = false;
            else if (italic && !files.italic.empty())
                file = &files.italic, italic = false;
            synth = (bold ? TTF_STYLE_BOLD : 0) | (italic ? TTF_STYLE_ITALIC : 0);
        }
        // SDL_ttf takes a point size at 72 dpi by default, so one point is one pixel.
        face.font = TTF_OpenFont(file->string().c_str(), pixelSize);
        if (!face.font) {
            engine::Log::Error("cannot open font {}: {}", file->string(), TTF_GetError());
            return nullptr;
        }
        TTF_SetFontStyle(face.font, synth);
        TTF_SetFontHinting(face.font, TTF_HINTING_LIGHT);
        face.ascent = TTF_FontAscent(face.font);
        face.descent = TTF_FontDescent(face.font);
        face.lineSkip = TTF_FontLineSkip(face.font);
        return &face;
    }

    // Finds room on a page for a w x h glyph (with a pixel of padding).
    std::pair<int, SDL_Rect> Allocate(int w, int h) {
        // The first pass tries the newest page and adds one if there is no room; the second tries
        // the page just added. Older pages are not searched again.
        for (int pass = 0; pass < 2; ++pass) {
            if (!pages.empty()) {
                Page& p = pages.back();
                // Starts a new row below the tallest glyph of this one: at x 950 a glyph 100 wide
                // would need 1051 of 1024 pixels.
                if (p.x + w + 1 > kPageSize) {
                    p.x = 0;
                    p.y += p.shelf + 1;
                    p.shelf = 0;
                }
                if (p.y + h + 1 <= kPageSize && w + 1 <= kPageSize) {
                    SDL_Rect r{p.x, p.y, w, h};
                    p.x += w + 1;
                    p.shelf = std::max(p.shelf, h);
                    return {static_cast<int>(pages.size() - 1), r};
                }
            }
            Page page;
            page.texture = Texture::Create(kPageSize, kPageSize);
            pages.push_back(page);
            pageTextures.push_back(page.texture);
        }
        return {-1, {}};
    }

    // Rasterises on first use only. The entry is stored before any step can fail, so failures are
    // cached too.
    const Glyph& GetGlyph(Face& face, std::uint32_t cp) {
        auto it = face.glyphs.find(cp);
        if (it != face.glyphs.end()) return it->second;
        Glyph& g = face.glyphs[cp];
        int minx, maxx, miny, maxy, advance;
        // If the metrics are unavailable the advance stays 0.
        if (TTF_GlyphMetrics32(face.font, cp, &minx, &maxx, &miny, &maxy, &advance) == 0) g.advance = advance;
        if (cp == ' ' || cp == '\t' || cp == 0xA0) return g;
        SDL_Surface* rendered = TTF_RenderGlyph32_Blended(face.font, cp, SDL_Color{255, 255, 255, 255});
        if (!rendered) return g;
        // RGBA32 means bytes in R, G, B, A order on any endianness, so the scan below finds alpha
        // at byte 3 of each pixel.
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(rendered);
        if (!rgba) return g;
        // Crop to the covered pixels so transparent margins cost nothing to draw.
        int x0 = rgba->w, y0 = rgba->h, x1 = -1, y1 = -1;
        for (int y = 0; y < rgba->h; ++y) {
            auto* row = static_cast<const std::uint8_t*>(rgba->pixels) + y * rgba->pitch;
            for (int x = 0; x < rgba->w; ++x)
                if (row[x * 4 + 3] != 0) {
                    x0 = std::min(x0, x);
                    x1 = std::max(x1, x);
                    y0 = std::min(y0, y);
                    y1 = std::max(y1, y);
                }
        }
        // x1 is still -1 when no pixel was covered; such a glyph takes no atlas space.
        if (x1 >= 0) {
            int w = x1 - x0 + 1, h = y1 - y0 + 1;
            auto [page, rect] = Allocate(w, h);
            if (page >= 0) {
                SDL_Rect src{x0, y0, w, h};
                // Without this the blit would blend the glyph onto the page instead of copying its
                // alpha unchanged.
                SDL_SetSurfaceBlendMode(rgba, SDL_BLENDMODE_NONE);
                SDL_BlitSurface(rgba, &src, pages[page].texture->surface(), &rect);
                pages[page].texture->Apply();
                g.page = page;
                g.source = rect;
                g.offsetX = x0;
                g.offsetTop = y0;
            }
        }
        SDL_FreeSurface(rgba);
        return g;
    }
};

TextSystem::TextSystem() : impl_(std::make_unique<Impl>()) {
    impl_->ready = EnsureFontLibrary();
}
TextSystem::~TextSystem() = default;

// Counts entries over all faces, including spaces and glyphs that failed to render.
std::size_t TextSystem::cachedGlyphs() const {
    std::size_t n = 0;
    for (auto& [key, face] : impl_->faces) n += face.glyphs.size();
    return n;
}

// Runs a real layout, so it shares the cache and counts towards its hits. Without a positive width
// the text is measured unwrapped.
engine::Vector2 TextSystem::Measure(const TextSettings& settings, float maxWidth, float pixelsPerUnit) {
    TextSettings s = settings;
    if (maxWidth <= 0) s.wrap = false;
    return Layout(s, Rect{0, 0, maxWidth > 0 ? maxWidth : 0, 0}, pixelsPerUnit)->preferredSize;
}

std::shared_ptr<const TextLayout> TextSystem::Layout(const TextSettings& settings, Rect rect, float ppu) {
    // Written as a negation so that NaN is caught along with zero and negative values.
    if (!(ppu > 0) || !std::isfinite(ppu)) ppu = 1;
    auto font = settings.font ? settings.font : Font::Default();

    // The key has to cover every input that affects the result; a new setting left out here would
    // return layouts made for the old value. The zero byte separates the text from the binary
    // fields.
    std::string key = settings.text;
    key.push_back('\0');
    Append(key, font ? font->id() : 0);
    Append(key, settings.size);
    Append(key, settings.color);
    std::uint8_t flags = (settings.bold ? 1 : 0) | (settings.italic ? 2 : 0) | (settings.richText ? 4 : 0) |
                         (settings.wrap ? 8 : 0) | (settings.gradient.enabled ? 16 : 0);
    Append(key, flags);
    Append(key, settings.align);
    Append(key, settings.verticalAlign);
    Append(key, settings.lineSpacing);
    // The flag bit above already tells the two key shapes apart, so unused gradient colours cannot
    // cause misses.
    if (settings.gradient.enabled) {
        Append(key, settings.gradient.topLeft);
        Append(key, settings.gradient.topRight);
        Append(key, settings.gradient.bottomLeft);
        Append(key, settings.gradient.bottomRight);
    }
    Append(key, rect.x);
    Append(key, rect.y);
    Append(key, rect.width);
    Append(key, rect.height);
    Append(key, ppu);
    auto& impl = *impl_;
    // Done here, before the lookup and before any Face pointer is taken, because a reset halfway
    // through would leave the pointers below dangling. One call may therefore go past the page
    // limit.
    if (impl.pages.size() >= kMaxPages) impl.Reset();
    if (auto it = impl.cache.find(key); it != impl.cache.end()) {
        impl.lru.splice(impl.lru.begin(), impl.lru, it->second);
        ++hits_;
        return it->second->second;
    }

    auto layout = std::make_shared<TextLayout>();
    layout->pixelsPerUnit = ppu;
    // Otherwise the layout stays without lines or glyphs, and is cached like any other.
    if (impl.ready && font && !settings.text.empty()) {
        // Styles and characters.
        RunStyle base{settings.color, settings.bold, settings.italic, settings.size};
        std::vector<TextRun> runs;
        if (settings.richText)
            runs = ParseRichText(settings.text, base);
        else
            runs.push_back({settings.text, base});
        std::vector<RunStyle> styles;
        std::vector<Face*> faces;
        std::vector<Char> chars;
        for (auto& run : runs) {
            // Size 36 at 0.5 pixels per unit rasterises at 18 pixels. The lower bound keeps tiny
            // text from rounding to size 0.
            int pixelSize = std::clamp(static_cast<int>(std::lround(run.style.size * ppu)), 1, kMaxPixelSize);
            Face* face = impl.GetFace(*font, FaceIndex(run.style.bold, run.style.italic), pixelSize);
            // A run whose font cannot be opened is left out and takes no space.
            if (!face) continue;
            styles.push_back(run.style);
            faces.push_back(face);
            // utf8::next throws on malformed input, so bad sequences are replaced first.
            std::string valid = utf8::replace_invalid(run.text);
            for (auto it = valid.begin(); it != valid.end();)
                chars.push_back({utf8::next(it, valid.end()), static_cast<int>(styles.size() - 1)});
        }

        // Pen positions (pixels at this size, then units) and greedy line breaks.
        struct Placed {
            std::size_t ch;
            float x;  // units from the line start
        };
        struct Line {
            std::vector<Placed> placed;
            float width = 0;
            int ascent = 0, lineSkip = 0;  // pixels
        };
        // Starting with one line keeps lines.back() valid even when there are no characters.
        std::vector<Line> lines(1);
        float limit = settings.wrap && rect.width > 0 ? rect.width : INFINITY;
        float pen = 0;
        std::size_t lastSpace = std::string::npos;  // index into the current line's `placed`
        std::uint32_t prev = 0;
        int prevStyle = -1;
        // The largest face on a line sets its height and ascent, so mixed sizes do not collide.
        auto lineMetrics = [&](Line& line, int style) {
            line.ascent = std::max(line.ascent, faces[style]->ascent);
            line.lineSkip = std::max(line.lineSkip, faces[style]->lineSkip);
        };
        // Takes the right edge of the furthest visible character. Trailing spaces are thus ignored
        // and do not push centred or right-aligned text off its place.
        auto recomputeWidth = [&](Line& line) {
            line.width = 0;
            for (auto& p : line.placed) {
                const Char& c = chars[p.ch];
                if (c.cp == ' ' || c.cp == '\t') continue;
                const Glyph& g = impl.GetGlyph(*faces[c.style], c.cp);
                line.width = std::max(line.width, p.x + g.advance / ppu);
            }
        };
        for (std::size_t i = 0; i < chars.size(); ++i) {
            const Char& c = chars[i];
            // Skipped so that "\r\n" breaks the line once.
            if (c.cp == '\r') continue;
            Line* line = &lines.back();
            if (c.cp == '\n') {
                // The newline's own style gives an otherwise empty line its height.
                lineMetrics(*line, c.style);
                recomputeWidth(*line);
                lines.emplace_back();
                pen = 0;
                lastSpace = std::string::npos;
                prev = 0;
                continue;
            }
            Face& face = *faces[c.style];
            const Glyph& g = impl.GetGlyph(face, c.cp);
            // Kerning applies only within one style, since a pair from different fonts has no
            // shared table.
            if (prev && prevStyle == c.style)
                pen += TTF_GetFontKerningSizeGlyphs32(face.font, prev, c.cp) / ppu;
            float advance = g.advance / ppu;
            bool space = c.cp == ' ' || c.cp == '\t';
            // Spaces may hang past the limit and never cause a break. The small tolerance absorbs
            // float rounding, and a character wider than the limit still gets placed when its line
            // is empty.
            if (!space && pen + advance > limit + 1e-4f && !line->placed.empty()) {
                Line next;
                // With advances of 10 and a limit of 45, "ab cd" breaks at d, where the pen is 40.
                // The space at 20 gives a shift of 30, so c moves to 0 and the pen to 10, where d
                // goes.
                if (lastSpace != std::string::npos) {
                    // Move the word after the last space to a new line; the space itself goes.
                    float shift = line->placed[lastSpace].x;
                    const Char& sp = chars[line->placed[lastSpace].ch];
                    shift += impl.GetGlyph(*faces[sp.style], sp.cp).advance / ppu;
                    for (std::size_t k = lastSpace + 1; k < line->placed.size(); ++k) {
                        Placed p = line->placed[k];
                        p.x -= shift;
                        next.placed.push_back(p);
                        lineMetrics(next, chars[p.ch].style);
                    }
                    // Cuts the space and everything already copied to the next line.
                    line->placed.resize(lastSpace);
                    pen -= shift;
                } else {
                    // No space to break at, so the word is split before this character.
                    pen = 0;
                }
                recomputeWidth(*line);
                if (line->placed.empty()) lineMetrics(*line, c.style);
                lines.push_back(std::move(next));
                // push_back may have moved the lines, so the pointer has to be taken again.
                line = &lines.back();
                lastSpace = std::string::npos;
            }
            // Recorded before the push, so it is the index of the space itself.
            if (space) lastSpace = line->placed.size();
            line->placed.push_back({i, pen});
            lineMetrics(*line, c.style);
            pen += advance;
            prev = c.cp;
            prevStyle = c.style;
        }
        recomputeWidth(lines.back());
        // After a final newline the last line is empty; borrowing the last character's style lets
        // it count in the height.
        if (lines.back().lineSkip == 0 && !faces.empty())
            lineMetrics(lines.back(), static_cast<int>(chars.empty() ? 0 : chars.back().style));

        // Vertical placement.
        float total = 0, widest = 0;
        for (std::size_t l = 0; l < lines.size(); ++l) {
            float h = lines[l].lineSkip / ppu;
            // Spacing applies between lines only: three lines of 20 at spacing 1.5 make 30 + 30 +
            // 20 = 80.
            total += l + 1 < lines.size() ? h * settings.lineSpacing : h;
            widest = std::max(widest, lines[l].width);
        }
        layout->preferredSize = {widest, total};
        float top = rect.yMax();
        // For a rectangle at y 0 with height 100 and 80 of text, the top is 90, leaving 10 on each
        // side. Taller text overflows evenly.
        if (settings.verticalAlign == VerticalAlign::Middle) top = rect.y + (rect.height + total) / 2;
        if (settings.verticalAlign == VerticalAlign::Bottom) top = rect.y + total;

        float lineTop = top;
        for (auto& line : lines) {
            float ascent = line.ascent / ppu;
            TextLine out;
            out.width = line.width;
            out.baseline = lineTop - ascent;
            out.firstGlyph = static_cast<int>(layout->glyphs.size());
            float align = settings.align == HorizontalAlign::Center  ? 0.5f
                          : settings.align == HorizontalAlign::Right ? 1.0f
                                                                     : 0.0f;
            // A line wider than the rectangle gives a negative offset here, so it sticks out on
            // both sides when centred and on the left when right-aligned.
            float x0 = rect.x + (rect.width - line.width) * align;
            for (auto& p : line.placed) {
                const Char& c = chars[p.ch];
                Face& face = *faces[c.style];
                const Glyph& g = impl.GetGlyph(face, c.cp);
                if (g.page < 0) continue;
                GlyphQuad q;
                // Uses the glyph's own face ascent, not the line's, so runs of different sizes
                // share one baseline.
                float glyphTop = out.baseline + (face.ascent - g.offsetTop) / ppu;
                float h = g.source.h / ppu;
                q.rect = {x0 + p.x + g.offsetX / ppu, glyphTop - h, g.source.w / ppu, h};
                q.source = {static_cast<float>(g.source.x), static_cast<float>(g.source.y),
                            static_cast<float>(g.source.w), static_cast<float>(g.source.h)};
                q.page = g.page;
                engine::Color col = styles[c.style].color;
                // Gradient colours multiply the run's colour, alpha included, and each glyph spans
                // the whole gradient.
                auto mul = [&](engine::Color k) {
                    return engine::Color{col.r * k.r, col.g * k.g, col.b * k.b, col.a * k.a};
                };
                if (settings.gradient.enabled) {
                    q.topLeft = mul(settings.gradient.topLeft);
                    q.topRight = mul(settings.gradient.topRight);
                    q.bottomLeft = mul(settings.gradient.bottomLeft);
                    q.bottomRight = mul(settings.gradient.bottomRight);
                } else {
                    q.topLeft = q.topRight = q.bottomLeft = q.bottomRight = col;
                }
                layout->glyphs.push_back(q);
            }
            // Counts quads, not characters, so spaces are not included.
            out.glyphCount = static_cast<int>(layout->glyphs.size()) - out.firstGlyph;
            layout->lines.push_back(out);
            lineTop -= line.lineSkip / ppu * settings.lineSpacing;
        }
        // Taken last, because rasterising the glyphs above may have added pages.
        layout->pages = impl.pageTextures;
    }

    impl.lru.emplace_front(key, layout);
    impl.cache[key] = impl.lru.begin();
    if (impl.lru.size() > kLayoutCacheSize) {
        // Erased from the map first, since the key it looks up lives in the list node that
        // pop_back destroys.
        impl.cache.erase(impl.lru.back().first);
        impl.lru.pop_back();
    }
    return layout;
}

}  // namespace platform::render
