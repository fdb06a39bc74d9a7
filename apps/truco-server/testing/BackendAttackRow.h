#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

namespace truco_server_testing {

// What one row of the backend's outside attack is given: the running server's ports, the row's own
// seed (every row another, so their addresses differ) and what the server has written so far.
struct BackendAttackTarget {
    int roomsPort = 0;
    int backendPort = 0;
    std::uint32_t seed = 0;
    std::function<std::string()> output;
    std::filesystem::path dataDir;  // --backend-data: the outbox of the mails it sends
};

// One attack on the backend: it runs against the server and checks what it expects with gtest; the
// table around it checks that the server lives and keeps serving a careful client.
struct BackendAttackRow {
    const char* name;
    std::function<void(const BackendAttackTarget&)> run;
};

// The `n`th source address of a row (127.0.0.0/8, never 127.0.0.1, which the careful client uses).
inline std::string AttackAddress(std::uint32_t seed, int n) {
    return "127." + std::to_string(2 + seed % 250) + "." + std::to_string((n / 250) % 250) + "." +
           std::to_string(2 + n % 250);
}

}  // namespace truco_server_testing
