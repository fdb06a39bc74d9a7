#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace platform::http {

// An absolute http or https URL split for the client. Anything else (other schemes, user info,
// spaces or control characters that could change the request line) is refused.
struct Url {
    std::string scheme;  // "http" or "https"
    std::string host;    // without brackets for IPv6 literals
    int port = 0;
    std::string target;  // path and query, at least "/"

    bool https() const { return scheme == "https"; }

    // The parsed URL, or nullopt with the reason in `error`.
    static std::optional<Url> Parse(std::string_view text, std::string* error = nullptr);
};

// application/x-www-form-urlencoded encoding of one name or value.
std::string FormEncode(std::string_view text);

}  // namespace platform::http
