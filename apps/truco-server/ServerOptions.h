#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/backend/BackendTcpServer.h"
#include "platform/lobby/RedisLobbyDirectory.h"
#include "platform/rooms/RoomServer.h"
#include "platform/rooms/TcpTransport.h"

struct ServerOptions {
    platform::rooms::TcpServerSettings tcp;
    platform::rooms::ServerSettings core;
    // The database and accounts service, on when --backend-port is given.
    bool backend = false;
    platform::backend::BackendTcpSettings backendTcp;
    platform::backend::BackendServerSettings backendCore;
    // --admin-update: the process only sends these writes to the server running on --backend-data.
    platform::backend::UpdateMap adminUpdate;
    // --http-port: the time page on the rooms' address.
    bool timePage = false;
    std::uint16_t httpPort = 0;
    // --lobby: the lobby shared with other room servers on Redis.
    std::optional<platform::lobby::RedisLobbySettings> lobby;
};

// Parses the command line. On --help or an error it returns nothing and sets `exitCode` and
// `output` to what the program prints.
std::optional<ServerOptions> ParseServerOptions(const std::vector<std::string>& args, int& exitCode,
                                                std::string& output);

// Lowers --max-connections to what `fileLimit` open descriptors allow, and says why; nothing when
// it fits. A limit that leaves nothing for connections sets it to 0.
std::optional<std::string> FitToFileLimit(ServerOptions& options, std::uint64_t fileLimit);

// Lowers --backend-max-connections to what `memoryBytes` allow at the worst a connection may hold,
// and says why; nothing when it fits or without a backend.
std::optional<std::string> FitToMemory(ServerOptions& options, std::uint64_t memoryBytes);
// The memory this process may use: the machine's, or less under a container's or its own limit.
std::uint64_t UsableMemory();
