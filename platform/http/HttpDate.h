#pragma once
#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace platform::http {

// HTTP dates. Accepts the preferred IMF-fixdate ("Sun, 06 Nov 1994 08:49:37 GMT") and the two obsolete
// forms ("Sunday, 06-Nov-94 08:49:37 GMT" and "Sun Nov  6 08:49:37 1994"); anything else, or a date
// that does not exist, is nullopt. Years before 1900 are refused too: a clock that far back is a fault.
std::optional<std::chrono::sys_seconds> ParseHttpDate(std::string_view text);

// The IMF-fixdate form of a UTC time.
std::string FormatHttpDate(std::chrono::sys_seconds utc);

// The wall-clock time of the device's time zone at that instant.
std::chrono::local_seconds ToLocalTime(std::chrono::sys_seconds utc);

}  // namespace platform::http
