#pragma once
#include <string_view>

// The one e-mail address pattern of the account screens, case-insensitive: no leading dot; a local
// part that is a quoted string or a run of the allowed characters with no two dots in a row and
// no dot at its end (it may be empty); "@"; a domain of word characters, dots and hyphens that
// begins and ends with a letter or digit; a dot and a top level of at least two letters.
namespace EmailPattern {
bool Matches(std::string_view address);
}
