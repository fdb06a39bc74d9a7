#include <sys/resource.h>

#include <cstdio>
#include <exception>
#include <memory>

#include "RoomIdentity.h"
#include "ServerOptions.h"
#include "platform/backend/TimePage.h"
#include "platform/engine/ExitSignals.h"
#include "platform/engine/Log.h"

int main(int argc, char** argv) {
    // From the first line on, no exit goes unexplained: a stop signal is logged and ends the rooms'
    // loop, a fatal one or an uncaught exception is reported.
    platform::engine::ExitSignals::Install();
    std::vector<std::string> args(argv + 1, argv + argc);
    int exitCode = 0;
    std::string output;
    auto options = ParseServerOptions(args, exitCode, output);
    if (!options) {
        std::fputs(output.c_str(), exitCode == 0 ? stdout : stderr);
        return exitCode;
    }
    if (!options->adminUpdate.empty()) {
        auto error = platform::backend::BackendTcpServer::SendAdminUpdate(options->backendCore.dataDir,
                                                                          options->adminUpdate);
        if (error) {
            std::fprintf(stderr, "truco-server: %s\n", error->c_str());
            return 1;
        }
        std::printf("truco-server: update applied\n");
        return 0;
    }
    // The descriptors the connections need: raise the soft limit as far as allowed, then fit to it.
    rlimit files{};
    if (getrlimit(RLIMIT_NOFILE, &files) == 0) {
        auto wanted = static_cast<rlim_t>(options->core.maxConnections + 64 + 4 * options->tcp.threads);
        if (files.rlim_cur != RLIM_INFINITY && files.rlim_cur < wanted) {
            rlimit raised = files;
            raised.rlim_cur = files.rlim_max == RLIM_INFINITY ? wanted : std::min(wanted, files.rlim_max);
            if (setrlimit(RLIMIT_NOFILE, &raised) == 0) files = raised;
        }
        if (files.rlim_cur != RLIM_INFINITY) {
            if (auto message = FitToFileLimit(*options, files.rlim_cur)) {
                platform::engine::Log::Warning("truco-server: {}", *message);
                if (options->core.maxConnections == 0) return 1;
            }
        }
    }
    if (auto message = FitToMemory(*options, UsableMemory()))
        platform::engine::Log::Warning("truco-server: {}", *message);
    try {
        // The backend starts first: with it, the rooms prove who each player is by its ID tokens.
        std::unique_ptr<platform::backend::BackendTcpServer> backend;
        if (options->backend) {
            if (!options->backendCore.recordStore.empty())
                platform::engine::Log::Info(
                    "truco-server: records on {}",
                    platform::backend::StoreLocation::Postgres(options->backendCore.recordStore).Describe());
            backend = std::make_unique<platform::backend::BackendTcpServer>(options->backendTcp,
                                                                            options->backendCore);
            backend->Start();
            ProveRoomIdentities(options->core, *backend);
        }
        if (options->lobby)
            options->tcp.lobby = std::make_shared<platform::lobby::RedisLobbyDirectory>(*options->lobby);
        platform::rooms::TcpRoomServer server(options->tcp, options->core);
        server.Start();
        // A signal that came while the server was starting stops it as soon as it runs.
        platform::engine::StopSignalWatcher stopWatcher([&server](int signal) {
            platform::engine::Log::Info("stopping on signal {}", signal);
            server.Stop();
        });
        std::printf("truco-server listening on %s:%u with %zu threads\n", options->tcp.bindAddress.c_str(),
                    server.port(), server.threadCount());
        if (backend)
            std::printf("truco-server backend listening on %s:%u\n", options->backendTcp.bindAddress.c_str(),
                        backend->port());
        platform::backend::TimePage timePage;
        if (options->timePage) {
            timePage.Start(options->tcp.bindAddress, options->httpPort);
            std::printf("truco-server time page listening on %s:%u\n", options->tcp.bindAddress.c_str(),
                        timePage.port());
        }
        std::fflush(stdout);
        server.Run();
        // The signal ends the rooms' loop; the backend finishes its running request and closes its stores.
        if (backend) backend->Stop();
    } catch (const std::exception& e) {
        platform::engine::Log::Error("truco-server: {}", e.what());
        return 1;
    }
    return 0;
}
