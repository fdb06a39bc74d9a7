#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform::rooms {

// Where a server listens, as the game's command line names it.
struct ServerAddress {
    std::string host;  // a name, an IPv4 address, or an IPv6 address without its brackets
    std::uint16_t port = 0;
};

// "host:port", or "[v6]:port" for an IPv6 address: a host name or address and a port from 1 to
// 65535. The one reading of a room server's and a backend server's address; nullopt otherwise,
// with the reason in the player's words.
std::optional<ServerAddress> ParseServerAddress(std::string_view text, std::string* error = nullptr);

}  // namespace platform::rooms
