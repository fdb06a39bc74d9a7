#pragma once
#include <optional>
#include <string>
#include <vector>

#include "platform/backend/BackendTcpServer.h"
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
};

// Parses the command line. On --help or an error it returns nothing and sets `exitCode` and
// `output` to what the program prints.
std::optional<ServerOptions> ParseServerOptions(const std::vector<std::string>& args, int& exitCode,
                                                std::string& output);
