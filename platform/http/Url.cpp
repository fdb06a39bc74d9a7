/*
 * Splits an absolute URL into the parts a request needs and encodes text for forms. Parse works on
 * views of the input: it refuses forbidden bytes, cuts off the scheme, separates host and port
 * from the target, and checks host and port before storing them. The first problem ends parsing
 * through Fail, which stores the reason if the caller asked for one.
 */
#include "platform/http/Url.h"

#include <cctype>
#include <charconv>

namespace platform::http {

namespace {

char LowerAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

std::optional<Url> Fail(std::string* error, const char* why) {
    if (error) *error = why;
    return std::nullopt;
}

bool HostCharOk(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_';
}

}  // namespace

std::optional<Url> Url::Parse(std::string_view text, std::string* error) {
    // This runs before any splitting, so a CR or LF can't reach any part. unsigned char keeps
    // bytes from 0x80 up from looking negative and being refused here.
    for (unsigned char c : text)
        if (c <= 0x20 || c == 0x7f) return Fail(error, "the URL contains a space or a control character");
    auto sep = text.find("://");
    if (sep == std::string_view::npos) return Fail(error, "the URL has no scheme");
    Url url;
    for (char c : text.substr(0, sep)) url.scheme.push_back(LowerAscii(c));
    if (url.scheme != "http" && url.scheme != "https")
        return Fail(error, "only http and https URLs are supported");
    auto rest = text.substr(sep + 3);
    auto slash = rest.find_first_of("/?#");
    auto authority = rest.substr(0, slash);
    std::string_view target = slash == std::string_view::npos ? std::string_view() : rest.substr(slash);
    if (auto hash = target.find('#'); hash != std::string_view::npos) target = target.substr(0, hash);
    if (authority.find('@') != std::string_view::npos)
        return Fail(error, "user names in URLs are not supported");

    std::string_view host = authority;
    std::string_view port;
    // An IPv6 address contains colons itself, so a port counts only after the bracket:
    // "[::1]:4443" has its ] at index 4, giving host "::1" and port "4443".
    if (!authority.empty() && authority.front() == '[') {
        auto close = authority.find(']');
        if (close == std::string_view::npos) return Fail(error, "the URL has an unclosed IPv6 address");
        host = authority.substr(1, close - 1);
        auto after = authority.substr(close + 1);
        if (!after.empty()) {
            if (after.front() != ':') return Fail(error, "the URL has a malformed host");
            port = after.substr(1);
        }
        for (char c : host)
            if (!(std::isxdigit(static_cast<unsigned char>(c)) || c == ':' || c == '.'))
                return Fail(error, "the URL has a malformed IPv6 address");
    } else {
        // Splitting at the first colon leaves any second one in port, where the number check
        // refuses it.
        auto colon = authority.find(':');
        if (colon != std::string_view::npos) {
            host = authority.substr(0, colon);
            port = authority.substr(colon + 1);
        }
        for (char c : host)
            if (!HostCharOk(c)) return Fail(error, "the URL has a malformed host");
    }
    if (host.empty()) return Fail(error, "the URL has no host");
    url.host = std::string(host);
    url.port = url.https() ? 443 : 80;
    // A colon with nothing after it, as in "host:", keeps the default port.
    if (!port.empty()) {
        int value = 0;
        auto [end, ec] = std::from_chars(port.data(), port.data() + port.size(), value);
        // The whole text must be the number: "8x" stops at x, and a value too large for int sets
        // ec.
        if (ec != std::errc() || end != port.data() + port.size() || value < 1 || value > 65535)
            return Fail(error, "the URL has a bad port");
        url.port = value;
    }
    // "?q=1" becomes "/?q=1"; a bare host, or one followed only by a fragment, becomes "/".
    if (target.empty() || target.front() == '?') url.target = "/";
    url.target += std::string(target);
    return url;
}

std::string FormEncode(std::string_view text) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    // Works byte by byte, so a UTF-8 letter made of C3 A3 becomes %C3%A3. The unsigned type keeps
    // both hex indexes between 0 and 15.
    for (unsigned char c : text) {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
            c == '.' || c == '_' || c == '*') {
            out.push_back(static_cast<char>(c));
        } else if (c == ' ') {
            out.push_back('+');
        } else {
            out.push_back('%');
            out.push_back(hex[c >> 4]);
            out.push_back(hex[c & 15]);
        }
    }
    return out;
}

}  // namespace platform::http
