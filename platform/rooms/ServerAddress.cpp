/*
 * Splits the text at its last colon, checks the host as a bracketed IPv6 address or a plain name,
 * then reads the port digit by digit; the first check that fails ends the parse with its reason.
 */
#include "platform/rooms/ServerAddress.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cctype>

namespace platform::rooms {
namespace {
bool IsIpv6(const std::string& host) {
    in6_addr address{};
    return inet_pton(AF_INET6, host.c_str(), &address) == 1;
}

// Letters, digits, dots, hyphens and underscores: names and IPv4 addresses.
bool IsHostName(std::string_view host) {
    return std::all_of(host.begin(), host.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '_';
    });
}
}  // namespace

std::optional<ServerAddress> ParseServerAddress(std::string_view text, std::string* error) {
    auto fail = [&](std::string why) -> std::optional<ServerAddress> {
        if (error) *error = std::move(why);
        return std::nullopt;
    };
    // The last colon, since an IPv6 host has its own: "[::1]:65535" gives "[::1]" and "65535".
    auto colon = text.rfind(':');
    if (colon == std::string_view::npos || colon + 1 == text.size()) return fail("falta a porta");
    std::string_view host = text.substr(0, colon), digits = text.substr(colon + 1);
    const bool bracketed = host.size() >= 2 && host.front() == '[' && host.back() == ']';
    if (bracketed) host = host.substr(1, host.size() - 2);
    if (host.empty()) return fail("falta o servidor antes da porta");
    // A colon left in an unbracketed host is refused: "::1:5055" fails here with host "::1".
    if (bracketed ? !IsIpv6(std::string(host)) : !IsHostName(host))
        return fail("\"" + std::string(host) + "\" não é um nome nem um endereço de servidor");
    unsigned port = 0;
    for (char c : digits) {
        // Testing the range before each multiplication keeps port from wrapping: a long run of
        // nines stops at its sixth digit, with port at 99999.
        if (!std::isdigit(static_cast<unsigned char>(c)) || port > 65535)
            return fail("a porta deve ser um número de 1 a 65535");
        port = port * 10 + static_cast<unsigned>(c - '0');
    }
    // The loop lets through 0 and a last digit that reaches 65536.
    if (port < 1 || port > 65535) return fail("a porta deve ser um número de 1 a 65535");
    return ServerAddress{std::string(host), static_cast<std::uint16_t>(port)};
}

}  // namespace platform::rooms
