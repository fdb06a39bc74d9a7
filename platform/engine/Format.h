#pragma once
#include <fmt/format.h>

#include <string>
#include <string_view>

namespace platform::engine {

// Turns the system's positional patterns ("{0}", "{0:D2}", "{0:00}", "{1:F2}") into fmt's syntax.
std::string ConvertFormatPattern(std::string_view pattern);

std::string VFormat(std::string_view pattern, fmt::format_args args);

// Formats a "{0}"-style pattern. A malformed pattern is a programming error: it is logged and the
// pattern is returned as it stands, so a bad text never takes the game down.
template <class... Args>
std::string Format(std::string_view pattern, const Args&... args) {
    return VFormat(pattern, fmt::make_format_args(args...));
}

}  // namespace platform::engine
