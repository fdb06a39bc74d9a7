#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/rooms/RoomServer.h"
#include "platform/rooms/TcpTransport.h"

struct ServerOptions {
    platform::rooms::TcpServerSettings tcp;
    platform::rooms::ServerSettings core;
};

// Parses the command line. On --help or an error it returns nothing and sets `exitCode` and
// `output` to what the program prints.
std::optional<ServerOptions> ParseServerOptions(const std::vector<std::string>& args, int& exitCode,
                                                std::string& output);

// Lowers --max-connections to what `fileLimit` open descriptors allow, and says why; nothing when
// it fits. A limit that leaves nothing for connections sets it to 0.
std::optional<std::string> FitToFileLimit(ServerOptions& options, std::uint64_t fileLimit);
