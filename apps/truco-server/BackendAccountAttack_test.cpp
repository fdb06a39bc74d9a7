/*
 * Runs the account attacks one after another against a single server process on loopback, with
 * ports the system picks and a data directory of its own. The rows share that server and its
 * stored data, so what one leaves behind is there for the next. An attack answers with text, empty
 * when the server held, and a dead server ends the test at once.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "platform/engine/testing/WaitUntil.h"
#include "testing/BackendAccountAttacks.h"
#include "testing/ServerProcess.h"

namespace {
using truco_server_testing::BackendTarget;
using truco_server_testing::ServerProcess;
namespace attacks = truco_server_testing::backend_attacks;

// Reads the number that follows `marker` in the server's output, polling until it appears. The
// result stays 0 when the server exits or the wait runs out first, so callers check for a port
// above 0.
int PortAfter(ServerProcess& server, const std::string& marker) {
    int port = 0;
    platform::engine::testing::WaitUntil([&] {
        auto out = server.Output();
        if (auto at = out.find(marker); at != std::string::npos)
            port = std::stoi(out.substr(at + marker.size()));
        return port != 0 || !server.Alive();
    });
    return port;
}

// The rows against one freshly started server, each from addresses of its own, the server alive
// after every one.
TEST(BackendAccountAttack, AccountsRulesAndRoomIdentitiesHold) {
    auto dir = std::filesystem::temp_directory_path() / ("truco-account-attack-" + std::to_string(getpid()));
    std::filesystem::remove_all(dir);
    ServerProcess server(
        {"--bind", "127.0.0.1", "--port", "0", "--backend-port", "0", "--backend-data", dir.string()});
    BackendTarget target;
    target.roomPort = server.WaitForPort();
    ASSERT_GT(target.roomPort, 0) << server.Output();
    target.backendPort = PortAfter(server, "backend listening on 127.0.0.1:");
    ASSERT_GT(target.backendPort, 0) << server.Output();
    target.dataDir = dir;
    struct Row {
        const char* name;
        std::string (*run)(const BackendTarget&, std::uint32_t);
    };
    const Row rows[] = {
        {"account creation flood", attacks::AccountCreationFlood},
        {"password-reset mail bomb", attacks::PasswordResetMailBomb},
        {"owner lock-out", attacks::OwnerLockout},
        {"password-check flood", attacks::PasswordCheckFlood},
        {"ranking outside the quota", attacks::RankingOutsideTheQuota},
        {"player-number squatting", attacks::PlayerNumberSquatting},
        {"sign-out and room connections", attacks::SignOutKeepsARoomConnection},
        {"forged AccountUid", attacks::ForgedAccountUidProperty},
    };
    // Goes up by one a row, 31 for the first and 38 for the eighth, so no two rows get the same
    // seed.
    std::uint32_t seed = 31;
    for (auto& row : rows) {
        SCOPED_TRACE(row.name);
        // A failed row is recorded and the next still runs.
        EXPECT_EQ(row.run(target, seed++), "");
        ASSERT_TRUE(server.Alive()) << server.Output();
    }
    EXPECT_EQ(server.Stop(), 0);
    std::filesystem::remove_all(dir);
}

}  // namespace
