/*
 * Shortens nicknames by counting UTF-8 code points instead of bytes, cutting only in front of a
 * lead byte so that no encoded character is split.
 */
#include "table/seats/NickText.h"

#include "platform/render/RichText.h"

namespace Varnel::Games {

std::string NickText::Cut(const std::string& nick, int length) {
    if (length < 0) length = 0;
    int count = 0;
    for (size_t i = 0; i < nick.size(); ++i) {
        if ((static_cast<unsigned char>(nick[i]) & 0xC0) == 0x80) continue;
        // Reached only if another character follows: "Ana" stays whole at length 3 and becomes
        // "An…" at 2.
        if (count == length) return nick.substr(0, i) + "…";
        ++count;
    }
    return nick;
}

std::string NickText::Shown(const std::string& text) {
    int count = 0;
    std::size_t end = text.size();
    for (std::size_t i = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;
        if (count == kShownLength) {
            end = i;
            break;
        }
        ++count;
    }
    // Escaping follows the cut, so added escape characters don't use up the length.
    return platform::render::EscapeRichText(std::string_view(text).substr(0, end));
}

}  // namespace Varnel::Games
