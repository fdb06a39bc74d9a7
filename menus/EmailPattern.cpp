#include "menus/EmailPattern.h"

#include <regex>
#include <string>

namespace {

const std::regex& Pattern() {
    // The local part's allowed characters, then the same with dots only between them.
    static const std::regex pattern(
        R"(^(?:"(?:[^"\r\\]|\\["\r\\])*"|(?:[-a-z0-9!#$%&'*+/=?^_`{|}~]+(?:\.[-a-z0-9!#$%&'*+/=?^_`{|}~]+)*)?))"
        R"(@[a-z0-9](?:[\w.-]*[a-z0-9])?\.[a-z](?:[a-z.]*[a-z])$)",
        std::regex::ECMAScript | std::regex::icase | std::regex::optimize);
    return pattern;
}

}  // namespace

bool EmailPattern::Matches(std::string_view address) {
    // A long input is no address and would only make the match slow.
    if (address.size() > 320) return false;
    return std::regex_match(address.begin(), address.end(), Pattern());
}
