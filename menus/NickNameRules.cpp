/*
 * Cleans and judges a typed nick name. Callers pass the text through Trim() first, since Refusal()
 * takes blanks as they come and counts them towards the length.
 */
#include "menus/NickNameRules.h"

#include "menus/LoginTexts.h"

namespace {

bool Blank(unsigned char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

}  // namespace

std::string NickNameRules::Trim(std::string_view typed) {
    std::size_t begin = 0, end = typed.size();
    while (begin < end && Blank(static_cast<unsigned char>(typed[begin]))) ++begin;
    while (end > begin && Blank(static_cast<unsigned char>(typed[end - 1]))) --end;
    return std::string(typed.substr(begin, end - begin));
}

std::size_t NickNameRules::Utf16Units(std::string_view utf8) {
    std::size_t units = 0;
    for (unsigned char c : utf8) {
        // Each lead byte starts a character; a four-byte one needs a surrogate pair.
        if ((c & 0xC0) == 0x80) continue;
        // "ção" is five bytes but three units, as the second bytes of ç and ã are skipped.
        units += c >= 0xF0 ? 2 : 1;
    }
    return units;
}

std::optional<std::string_view> NickNameRules::Refusal(std::string_view name, std::string_view currentNick,
                                                       bool rename) {
    // Tested before the empty check, so an empty name against an empty nick is refused as equal.
    if (rename && name == currentNick) return LoginTexts::NameEquals;
    if (name.empty()) return LoginTexts::NameEmpty;
    if (Utf16Units(name) <= kTooShortUnits) return LoginTexts::NameMinCharacters;
    return std::nullopt;
}
