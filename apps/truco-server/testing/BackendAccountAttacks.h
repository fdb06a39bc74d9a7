#pragma once
#include <cstdint>
#include <filesystem>
#include <string>

namespace truco_server_testing {

// A running truco-server with its backend on: what an attack row needs to reach and judge it.
struct BackendTarget {
    int roomPort = 0;
    int backendPort = 0;
    std::filesystem::path dataDir;  // --backend-data, for the outbox
};

// Attacks on the backend's accounts, rules and room identities, one function a row. Each runs
// from loopback addresses of its own drawn from `seed` (127.x.y.z), bounded in time, and returns
// "" when the server held, else what broke.
namespace backend_attacks {
// Anonymous accounts from one address, a new connection each.
std::string AccountCreationFlood(const BackendTarget& target, std::uint32_t seed);
// Reset mails asked for one victim from one address and from many.
std::string PasswordResetMailBomb(const BackendTarget& target, std::uint32_t seed);
// Wrong passwords for a victim from one address, then the owner from another.
std::string OwnerLockout(const BackendTarget& target, std::uint32_t seed);
// Password checks for unknown addresses from one address while the owner signs in.
std::string PasswordCheckFlood(const BackendTarget& target, std::uint32_t seed);
// Ranking entries of any shape, other periods, and many leaves outside the player's node.
std::string RankingOutsideTheQuota(const BackendTarget& target, std::uint32_t seed);
// Player numbers claimed by the hundred, a second time, and one already held.
std::string PlayerNumberSquatting(const BackendTarget& target, std::uint32_t seed);
// A room connection whose account signs out.
std::string SignOutKeepsARoomConnection(const BackendTarget& target, std::uint32_t seed);
// Another account's id written into one's own room player properties.
std::string ForgedAccountUidProperty(const BackendTarget& target, std::uint32_t seed);
}  // namespace backend_attacks

}  // namespace truco_server_testing
