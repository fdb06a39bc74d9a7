#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Math.h"

namespace platform::render {

// The style of a run of text.
struct RunStyle {
    engine::Color color = engine::Color::White();
    bool bold = false;
    bool italic = false;
    float size = 36;
    constexpr bool operator==(const RunStyle&) const = default;
};

struct TextRun {
    std::string text;  // UTF-8
    RunStyle style;
    bool operator==(const TextRun&) const = default;
};

// Rich-text markup: <color=#RRGGBB>, <color=#RRGGBBAA>, <color=NAME> (black, blue, green, orange, purple,
// red, white, yellow), the shorthand <#RRGGBB>, </color>, <b></b>, <i></i>,
// <size=N></size>, and <noparse>..</noparse> for literal text. Tags nest; a closing tag ends the innermost
// open tag of its kind. Anything that is not a well-formed known tag (unknown names, bad colours, a closing
// tag with nothing open) is kept as visible text, so a typo never swallows what the player wrote.
// Adjacent runs of the same style are merged.
std::vector<TextRun> ParseRichText(std::string_view markup, const RunStyle& base);

// The text without markup, as ParseRichText would show it.
std::string StripRichText(std::string_view markup);

// Makes text from another player safe to put inside rich text: every '<' is shown as itself, so the
// player's tags appear as typed and cannot change the style of what surrounds them.
std::string EscapeRichText(std::string_view text);

}  // namespace platform::render
