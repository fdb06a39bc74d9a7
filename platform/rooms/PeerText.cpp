/*
 * Cuts the text first and escapes it afterwards, so the limit counts input bytes and each one
 * shown may grow to four characters.
 */
#include "platform/rooms/PeerText.h"

#include <fmt/format.h>

namespace platform::rooms {

std::string PeerText(std::string_view text, std::size_t limit) {
    std::string out;
    auto shown = text.substr(0, limit);
    out.reserve(shown.size() + 16);
    // Unsigned, so bytes from 0x80 up print as two hex digits instead of negative numbers.
    for (unsigned char ch : shown) {
        if (ch >= 0x20 && ch < 0x7F && ch != '\\' && ch != '\'' && ch != '"')
            out.push_back(static_cast<char>(ch));
        else
            out += fmt::format("\\x{:02x}", ch);
    }
    if (text.size() > limit) out += fmt::format("... ({} bytes)", text.size());
    return out;
}

}  // namespace platform::rooms
