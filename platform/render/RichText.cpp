/*
 * Splits marked-up text into styled runs in one left-to-right scan. ParseRichText passes the text
 * before each '<' to a Builder and the bytes between the brackets to ParseTag; a tag that parses
 * and applies changes the Builder's stack of open styles, otherwise the '<' itself becomes text.
 * Text always takes the style on top of that stack. StripRichText reuses the same scan and drops
 * the styles, while EscapeRichText relies on the scan's noparse branch.
 */
#include "platform/render/RichText.h"

#include <charconv>
#include <cstdint>
#include <optional>

namespace platform::render {
namespace {

enum class TagKind { Color, Bold, Italic, Size };

// color and size carry a value only on an opening tag of the matching kind; elsewhere they keep
// their defaults.
struct Tag {
    TagKind kind;
    bool closing = false;
    engine::Color color{};
    float size = 0;
};

Tag Opening(TagKind kind) {
    return Tag{kind, false, {}, 0};
}
Tag Closing(TagKind kind) {
    return Tag{kind, true, {}, 0};
}

std::optional<int> HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return std::nullopt;
}

// "#RRGGBB" or "#RRGGBBAA".
std::optional<engine::Color> ParseColor(std::string_view v) {
    if (v.size() != 7 && v.size() != 9) return std::nullopt;
    if (v[0] != '#') return std::nullopt;
    float c[4] = {1, 1, 1, 1};
    // The length check keeps v[i + 1] in range and k at most 3. In "#FF000080" the last pair gives
    // 8 * 16 + 0 = 128, so alpha is 128 / 255; with six digits alpha stays 1.
    for (std::size_t i = 1, k = 0; i < v.size(); i += 2, ++k) {
        auto hi = HexDigit(v[i]), lo = HexDigit(v[i + 1]);
        if (!hi || !lo) return std::nullopt;
        c[k] = (*hi * 16 + *lo) / 255.0f;
    }
    return engine::Color{c[0], c[1], c[2], c[3]};
}

std::optional<float> ParseSize(std::string_view v) {
    float value = 0;
    auto [ptr, ec] = std::from_chars(v.data(), v.data() + v.size(), value);
    // The number must use up the whole view, so "12px" fails. Writing !(value > 0) also rejects
    // NaN, which from_chars can produce, and the upper bound rejects infinity.
    if (ec != std::errc() || ptr != v.data() + v.size() || !(value > 0) || value > 10000) return std::nullopt;
    return value;
}

// The colour names a tag may use instead of a hex value.
std::optional<engine::Color> NamedColor(std::string_view v) {
    struct Named {
        std::string_view name;
        std::uint32_t rgb;
    };
    static constexpr Named kNames[] = {{"black", 0x000000},  {"blue", 0x0000FF},   {"green", 0x008000},
                                       {"orange", 0xFFA500}, {"purple", 0x800080}, {"red", 0xFF0000},
                                       {"white", 0xFFFFFF},  {"yellow", 0xFFFF00}};
    // The match is exact and case-sensitive: "red" is found, "Red" is not.
    for (const auto& n : kNames)
        if (n.name == v) return engine::Color::FromRgb(n.rgb);
    return std::nullopt;
}

// The body of a tag, between '<' and '>'.
std::optional<Tag> ParseTag(std::string_view body) {
    if (body == "b") return Opening(TagKind::Bold);
    if (body == "/b") return Closing(TagKind::Bold);
    if (body == "i") return Opening(TagKind::Italic);
    if (body == "/i") return Closing(TagKind::Italic);
    if (body == "/color") return Closing(TagKind::Color);
    if (body == "/size") return Closing(TagKind::Size);
    if (!body.empty() && body[0] == '#') {
        if (auto c = ParseColor(body)) return Tag{TagKind::Color, false, *c, 0};
        return std::nullopt;
    }
    if (body.starts_with("color=")) {
        auto v = body.substr(6);
        // Quotes come off only as a pair; the size test stops a single quote from counting as both
        // ends.
        if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
        if (auto c = ParseColor(v)) return Tag{TagKind::Color, false, *c, 0};
        if (auto c = NamedColor(v)) return Tag{TagKind::Color, false, *c, 0};
        return std::nullopt;
    }
    if (body.starts_with("size=")) {
        if (auto s = ParseSize(body.substr(5))) return Tag{TagKind::Size, false, {}, *s};
    }
    return std::nullopt;
}

class Builder {
  public:
    // The base entry stays at index 0 for good. Its Bold kind is never looked at, because Apply
    // and Restyle both leave index 0 out.
    explicit Builder(const RunStyle& base) { stack_.push_back({base, TagKind::Bold}); }

    void Text(std::string_view s) {
        if (s.empty()) return;
        const RunStyle& style = stack_.back().style;
        if (!runs_.empty() && runs_.back().style == style)
            runs_.back().text.append(s);
        else
            runs_.push_back({std::string(s), style});
    }

    // False when the tag does not apply (a closing tag with no open tag of its kind).
    bool Apply(const Tag& tag) {
        if (tag.closing) {
            // Searches from the innermost level down to index 1. With only the base entry, 1 > 1
            // fails at once and nothing can be removed.
            for (std::size_t i = stack_.size(); i-- > 1;)
                if (stack_[i].kind == tag.kind) {
                    // In "<b>a<#FF0000>b</b>c" this removes the bold level beneath the colour
                    // level, whose stored style is still bold red until Restyle rebuilds it as
                    // plain red.
                    stack_.erase(stack_.begin() + static_cast<std::ptrdiff_t>(i));
                    Restyle();
                    return true;
                }
            return false;
        }
        stack_.push_back({stack_.back().style, tag.kind, tag});
        Restyle();
        return true;
    }

    // Moves the runs out, so this must be the last call on a Builder.
    std::vector<TextRun> Take() { return std::move(runs_); }

  private:
    struct Open {
        // The combined style of this level and all those below it; tag holds just this level's own
        // change, so the style can be rebuilt.
        RunStyle style;
        TagKind kind;
        Tag tag{};
    };
    // Recomputes every open level's style after one was removed from the middle.
    void Restyle() {
        // Must go from outer to inner, since each level starts from the style just computed for
        // the one below.
        for (std::size_t i = 1; i < stack_.size(); ++i) {
            RunStyle s = stack_[i - 1].style;
            const Tag& t = stack_[i].tag;
            switch (t.kind) {
                case TagKind::Color:
                    s.color = t.color;
                    break;
                case TagKind::Bold:
                    s.bold = true;
                    break;
                case TagKind::Italic:
                    s.italic = true;
                    break;
                case TagKind::Size:
                    s.size = t.size;
                    break;
            }
            stack_[i].style = s;
        }
    }
    std::vector<Open> stack_;
    std::vector<TextRun> runs_;
};

constexpr std::string_view kNoParse = "<noparse>";
constexpr std::string_view kNoParseEnd = "</noparse>";
// Counts the bytes between the brackets. A quoted colour with alpha needs 6 + 2 + 9 = 17.
constexpr std::size_t kMaxTagLength = 32;

}  // namespace

std::vector<TextRun> ParseRichText(std::string_view s, const RunStyle& base) {
    Builder out(base);
    std::size_t i = 0;
    while (i < s.size()) {
        std::size_t lt = s.find('<', i);
        if (lt == std::string_view::npos) {
            out.Text(s.substr(i));
            break;
        }
        out.Text(s.substr(i, lt - i));
        // Tested before ParseTag, which does not know this name. The content goes out unscanned up
        // to the first end marker.
        if (s.substr(lt).starts_with(kNoParse)) {
            std::size_t start = lt + kNoParse.size();
            std::size_t end = s.find(kNoParseEnd, start);
            if (end == std::string_view::npos) {
                out.Text(s.substr(start));
                break;
            }
            out.Text(s.substr(start, end - start));
            i = end + kNoParseEnd.size();
            continue;
        }
        std::size_t gt = s.find('>', lt + 1);
        std::size_t nextLt = s.find('<', lt + 1);
        // A second '<' before the '>' means this one opens no tag: in "<<b>x" the first is text
        // and the next pass reads "<b>".
        if (gt != std::string_view::npos && (nextLt == std::string_view::npos || gt < nextLt) &&
            gt - lt - 1 <= kMaxTagLength) {
            auto tag = ParseTag(s.substr(lt + 1, gt - lt - 1));
            if (tag && out.Apply(*tag)) {
                i = gt + 1;
                continue;
            }
        }
        // Not a tag: the '<' is text.
        out.Text("<");
        // Steps over one byte only, so a tag that starts later in the rejected stretch is still
        // found.
        i = lt + 1;
    }
    return out.Take();
}

std::string StripRichText(std::string_view markup) {
    std::string plain;
    for (auto& run : ParseRichText(markup, {})) plain += run.text;
    return plain;
}

// Wraps each '<' separately rather than the whole text, which a typed "</noparse>" would end
// early. The rest of a typed tag, such as "b>", has no '<' left and reads as text.
std::string EscapeRichText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c == '<')
            out += "<noparse><</noparse>";
        else
            out += c;
    }
    return out;
}

}  // namespace platform::render
