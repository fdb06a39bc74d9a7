#include "ServerOptions.h"

#include <fmt/format.h>
#include <sys/resource.h>
#include <unistd.h>
#include <CLI/CLI.hpp>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/rooms/ServerAddress.h"

std::optional<ServerOptions> ParseServerOptions(const std::vector<std::string>& args, int& exitCode,
                                                std::string& output) {
    ServerOptions o;
    auto& t = o.tcp;
    auto& c = o.core;
    c.appIds = {"truco"};
    // The room manager (view 2 of the match scene) takes seat and join requests from players who own
    // none of its views.
    c.openRpcs = {"2:RPC_TryGetSlot", "2:RPC_PlayerJoinGame"};
    bool permissive = false;
    int maxPlayers = c.maxPlayersPerRoom;
    t.threads = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));

    CLI::App cli{
        "truco-server: the room server of Truco. Clients connect over TCP with length-prefixed frames; "
        "rooms and the lobby are kept apart per application id and version.",
        "truco-server"};
    cli.add_option("--bind", t.bindAddress, "Address to listen on")->capture_default_str();
    cli.add_option("--port", t.port, "TCP port to listen on; 0 picks a free port (printed at start)")
        ->capture_default_str();
    cli.add_option("--app-id", c.appIds, "Accepted application id (repeat for several); others are refused")
        ->capture_default_str();
    cli.add_option("--app-version", c.appVersions,
                   "Accepted application version (repeat for several); other versions are refused")
        ->capture_default_str();
    cli.add_flag("--permissive", permissive,
                 "Let any member write room properties, transfer views and call any view (tests only). "
                 "The default is strict: only the master writes the room and transfers views, and a "
                 "non-master calls only views it owns plus the --open-rpc list");
    cli.add_option("--open-rpc", c.openRpcs,
                   "Call a non-master may send on views it does not own: Method, or viewId:Method (repeat)")
        ->capture_default_str();
    cli.add_option("--threads", t.threads,
                   "Event-loop threads; rooms are spread over them (default: the number of cores)")
        ->check(CLI::Range(1, 1024))
        ->capture_default_str();
    cli.add_option("--max-connections", c.maxConnections,
                   "Most connections at once (lowered at start to what the open-file limit allows)")
        ->capture_default_str();
    cli.add_option("--max-connections-per-ip", c.maxConnectionsPerAddress,
                   "Most connections from one address")
        ->capture_default_str();
    cli.add_option("--max-rooms", c.maxRooms, "Most rooms at once")->capture_default_str();
    cli.add_option("--max-players", maxPlayers, "Most players in one room (1-255)")
        ->check(CLI::Range(1, 255))
        ->capture_default_str();
    cli.add_option("--max-frame", t.maxFrame, "Largest frame a client may send, in bytes")
        ->capture_default_str();
    cli.add_option("--max-room-props", c.maxRoomPropsBytes, "Largest encoded room property table, in bytes")
        ->capture_default_str();
    cli.add_option("--max-lobby-props", c.maxLobbyPropsBytes,
                   "Largest encoded set of properties one room shows in the lobby, in bytes")
        ->capture_default_str();
    cli.add_option("--max-player-props", c.maxPlayerPropsBytes,
                   "Largest encoded player property table, in bytes")
        ->capture_default_str();
    cli.add_option("--max-call-args", c.maxRpcArgsBytes,
                   "Largest encoded arguments of one call, in bytes; a larger call closes the connection")
        ->capture_default_str();
    cli.add_option("--ops-per-second", c.opsPerSecond,
                   "Room operations (creates, joins, calls, property writes, transfers) per second and "
                   "client address, over all its connections and kept across reconnects; more are dropped")
        ->capture_default_str();
    cli.add_option("--ops-burst", c.opsBurst, "Operations an address may send at once above that rate")
        ->capture_default_str();
    cli.add_option("--bytes-per-second", c.bytesPerSecond,
                   "Bytes per second and client address that its operations make the server send (a "
                   "call counts once per recipient)")
        ->capture_default_str();
    cli.add_option("--bytes-burst", c.bytesBurst, "Bytes an address may cost at once above that rate")
        ->capture_default_str();
    cli.add_option("--password-tries", c.passwordTries,
                   "Wrong room passwords per address and room in a minute before every try is refused")
        ->capture_default_str();
    cli.add_option("--ping-interval", t.pingInterval, "Seconds between keep-alive pings")
        ->capture_default_str();
    cli.add_option("--timeout", t.silenceTimeout,
                   "Seconds of silence after which a client is dropped and leaves its room")
        ->capture_default_str();
    cli.add_option("--lobby-interval", c.lobbyInterval,
                   "Seconds over which lobby changes are gathered per room")
        ->capture_default_str();
    // One lobby over several room servers.
    std::string lobbyUrl, publicAddress;
    double lobbyTtl = platform::lobby::RedisLobbySettings{}.ttl;
    cli.add_option("--lobby", lobbyUrl,
                   "redis://HOST:PORT of a Redis server that several room servers share for one lobby over "
                   "them all; without it the lobby is this process's own");
    cli.add_option("--public-address", publicAddress,
                   "HOST:PORT where clients reach this room server; a client that asks another server for a "
                   "room here is sent to it (needed with --lobby)");
    cli.add_option("--lobby-ttl", lobbyTtl,
                   "Seconds this server's lobby entries and room names outlive their last refresh: a server "
                   "that dies leaves the other servers' lobby within this time")
        ->check(CLI::Range(0.2, 10.0))
        ->capture_default_str();
    auto& b = o.backendTcp;
    auto& bc = o.backendCore;
    std::string backendBind, backendData;
    auto* backendPort = cli.add_option("--backend-port", b.port,
                                       "TCP port of the database and accounts service; 0 picks a free port "
                                       "(printed at start). Without it the process serves rooms only");
    cli.add_option("--backend-bind", backendBind,
                   "Address the backend listens on (default: --bind); without --tls-cert only a loopback "
                   "address");
    cli.add_option("--backend-data", backendData,
                   "Folder of the backend's database, accounts and outbox (created user-only)");
    cli.add_option("--backend-max-connections", b.maxConnections, "Most backend connections at once")
        ->capture_default_str();
    cli.add_option("--backend-max-connections-per-ip", b.maxConnectionsPerAddress,
                   "Most backend connections from one address")
        ->capture_default_str();
    cli.add_option("--backend-ops-per-second", bc.opsPerSecond,
                   "Backend requests per second and client address, over all its connections and kept "
                   "across reconnects")
        ->capture_default_str();
    cli.add_option("--backend-max-pending-bytes", b.maxPendingBytes,
                   "Bytes of backend requests read and not yet answered per connection; reading waits while "
                   "it is full")
        ->capture_default_str();
    cli.add_option("--backend-max-pending-bytes-per-ip", b.maxPendingBytesPerAddress,
                   "The same over all backend connections of one address")
        ->capture_default_str();
    cli.add_option(
           "--backend-frame-timeout", b.frameTimeout,
           "Seconds a begun backend frame has to be whole, plus its bytes at --backend-min-frame-rate")
        ->capture_default_str();
    cli.add_option("--backend-min-frame-rate", b.minFrameRate,
                   "Bytes per second a slow backend frame must arrive at")
        ->capture_default_str();
    cli.add_option("--backend-max-partial-bytes-per-ip", b.maxPartialBytesPerAddress,
                   "Bytes of unfinished backend frames one address may hold; past it a connection is closed")
        ->capture_default_str();
    cli.add_option("--backend-bytes-per-second", b.bytesPerSecond,
                   "Bytes per second and client address of its backend requests and of what the backend "
                   "sends it (answers and events); past the burst its connections wait and its requests "
                   "are refused")
        ->capture_default_str();
    cli.add_option("--backend-bytes-burst", b.bytesBurst,
                   "Bytes an address may be sent at once above that rate")
        ->capture_default_str();
    cli.add_option("--backend-max-listeners", bc.maxListeners,
                   "Most database listeners per backend connection")
        ->capture_default_str();
    auto& al = bc.authLimits;
    double accountsPerMinute = al.accountCreations.perSecond * 60;
    double resetsPerHour = al.passwordResets.perSecond * 3600;
    double checksPerMinute = al.passwordChecks.perSecond * 60;
    cli.add_option("--backend-accounts-per-minute", accountsPerMinute,
                   "New anonymous accounts per minute and address (twice as many at once)")
        ->capture_default_str();
    cli.add_option("--backend-resets-per-hour", resetsPerHour,
                   "Password resets per hour and address, and reset mails per hour to one e-mail address")
        ->capture_default_str();
    cli.add_option("--backend-password-checks-per-minute", checksPerMinute,
                   "Password sign-ins per minute and address (a third of it at once)")
        ->capture_default_str();
    cli.add_option("--backend-hash-threads", bc.hashThreads,
                   "Threads that hash passwords; 0: half the cores, at most two")
        ->capture_default_str();
    cli.add_option("--backend-max-read-bytes", bc.maxReadBytes,
                   "Largest node one backend read or listener report may hold, in bytes of its keys and "
                   "values; a larger one is refused")
        ->capture_default_str();
    // Gets are answered beside the store thread; a few suffice, as each account's wait in turn.
    bc.readerThreads = 4;
    cli.add_option("--backend-readers", bc.readerThreads,
                   "Threads that answer backend reads beside the one that writes (1 to 64)")
        ->capture_default_str();
    int commitDelayMs = 0;
    cli.add_option("--backend-commit-delay-ms", commitDelayMs,
                   "Milliseconds (0 to 1000) each backend commit waits first, to measure the server as on a "
                   "slow disk")
        ->capture_default_str();
    // The records on a PostgreSQL server that several backends may share; without it, a SQLite
    // file in --backend-data. From the environment too, so the password need not be on the command line.
    std::string backendStore;
    cli.add_option("--backend-store", backendStore,
                   "postgresql://USER:PASSWORD@HOST:PORT/DATABASE holding the backend's records (default: "
                   "database.sqlite in --backend-data)")
        ->envname("TRUCO_BACKEND_STORE");
    auto* httpPort =
        cli.add_option("--http-port", o.httpPort,
                       "Port of the time page (GET /time answers 200 with a Date header) on --bind, "
                       "for the app's connectivity probe; 0 picks a free port (printed at start)");
    std::vector<std::string> adminUpdates;
    cli.add_option("--admin-update", adminUpdates,
                   "PATH=JSON: write the value at the path as the operator, through the Unix socket of the "
                   "server running on --backend-data (repeat for one update of several paths), then exit");

    // TLS on both ports: strangers' clients reach the backend only this way.
    std::string tlsCert, tlsKey;
    cli.add_option("--tls-cert", tlsCert,
                   "PEM certificate (with its chain) for TLS on the room and backend ports; needs --tls-key");
    cli.add_option("--tls-key", tlsKey, "PEM private key of --tls-cert");

    std::vector<std::string> reversed(args.rbegin(), args.rend());
    try {
        cli.parse(reversed);
    } catch (const CLI::ParseError& e) {
        std::ostringstream out, err;
        exitCode = cli.exit(e, out, err);
        output = out.str() + err.str();
        return std::nullopt;
    }
    if (tlsCert.empty() != tlsKey.empty()) {
        exitCode = 2;
        output = "--tls-cert and --tls-key go together\n";
        return std::nullopt;
    }
    if (!tlsCert.empty()) {
        try {
            t.tls = platform::rooms::TlsContext::Server(tlsCert, tlsKey);
        } catch (const std::exception& e) {
            exitCode = 2;
            output = std::string("TLS: ") + e.what() + "\n";
            return std::nullopt;
        }
        o.backendTcp.tls = t.tls;
    }
    if (t.pingInterval <= 0 || t.silenceTimeout <= t.pingInterval) {
        exitCode = 2;
        output = "--timeout must be longer than --ping-interval, and both positive\n";
        return std::nullopt;
    }
    if (!lobbyUrl.empty() || !publicAddress.empty()) {
        platform::lobby::RedisLobbySettings lobby;
        std::string error;
        if (lobbyUrl.empty() || !platform::lobby::ParseLobbyUrl(lobbyUrl, lobby, &error)) {
            exitCode = 2;
            output = lobbyUrl.empty() ? "--public-address goes with --lobby redis://HOST:PORT\n"
                                      : "--lobby: " + error + "\n";
            return std::nullopt;
        }
        if (!platform::rooms::ParseServerAddress(publicAddress, &error)) {
            exitCode = 2;
            output = publicAddress.empty()
                         ? "--lobby needs --public-address HOST:PORT, where clients reach this server\n"
                         : "--public-address: " + error + "\n";
            return std::nullopt;
        }
        lobby.publicAddress = publicAddress;
        lobby.ttl = lobbyTtl;
        o.lobby = lobby;
    }
    for (auto& item : adminUpdates) {
        auto eq = item.find('=');
        auto value = eq == std::string::npos
                         ? platform::backend::Json()
                         : platform::backend::Json::parse(item.substr(eq + 1), nullptr, false);
        if (eq == std::string::npos || eq == 0 || value.is_discarded()) {
            exitCode = 2;
            output = "--admin-update takes PATH=JSON, for example Players/UID/Violations/Banned=true\n";
            return std::nullopt;
        }
        o.adminUpdate.emplace_back(item.substr(0, eq), std::move(value));
    }
    if (!o.adminUpdate.empty()) {
        if (backendData.empty()) {
            exitCode = 2;
            output = "--admin-update needs --backend-data DIR of the running server\n";
            return std::nullopt;
        }
        bc.dataDir = backendData;
    }
    if (backendPort->count() > 0) {
        o.backend = true;
        b.bindAddress = backendBind.empty() ? t.bindAddress : backendBind;
        bc.dataDir = backendData;
        if (backendData.empty()) {
            exitCode = 2;
            output = "--backend-port needs --backend-data DIR\n";
            return std::nullopt;
        }
        if (!b.tls && !platform::backend::BackendTcpServer::IsLoopback(b.bindAddress)) {
            exitCode = 2;
            output = "without --tls-cert and --tls-key the backend listens only on a loopback address; " +
                     b.bindAddress + " is not one (give --backend-bind 127.0.0.1, or TLS)\n";
            return std::nullopt;
        }
        if (bc.opsPerSecond <= 0 || bc.maxListeners == 0 || bc.maxReadBytes == 0) {
            exitCode = 2;
            output =
                "--backend-ops-per-second, --backend-max-listeners and --backend-max-read-bytes must be "
                "positive\n";
            return std::nullopt;
        }
        if (b.maxPendingBytes == 0 || b.maxPendingBytesPerAddress == 0 || b.frameTimeout <= 0 ||
            b.minFrameRate <= 0 || b.maxPartialBytesPerAddress == 0 || b.bytesPerSecond <= 0 ||
            b.bytesBurst <= 0) {
            exitCode = 2;
            output =
                "the backend's byte limits, --backend-frame-timeout and --backend-min-frame-rate must be "
                "positive\n";
            return std::nullopt;
        }
        bc.opsBurst = std::max(bc.opsBurst, bc.opsPerSecond);
        if (!(accountsPerMinute > 0) || !(resetsPerHour > 0) || !(checksPerMinute > 0)) {
            exitCode = 2;
            output =
                "--backend-accounts-per-minute, --backend-resets-per-hour and "
                "--backend-password-checks-per-minute must be positive\n";
            return std::nullopt;
        }
        al.accountCreations = {accountsPerMinute / 60, std::max(1.0, 2 * accountsPerMinute)};
        al.passwordResets = {resetsPerHour / 3600, std::max(1.0, resetsPerHour)};
        al.resetMails = al.passwordResets;
        al.passwordChecks = {checksPerMinute / 60, std::max(1.0, checksPerMinute / 3)};
        if (bc.readerThreads < 1 || bc.readerThreads > 64 || commitDelayMs < 0 || commitDelayMs > 1000) {
            exitCode = 2;
            output = "--backend-readers must be 1 to 64 and --backend-commit-delay-ms 0 to 1000\n";
            return std::nullopt;
        }
        bc.commitDelay = std::chrono::milliseconds(commitDelayMs);
        if (!backendStore.empty() && !platform::backend::IsPostgresUrl(backendStore)) {
            exitCode = 2;
            output =
                "--backend-store (or TRUCO_BACKEND_STORE) takes a postgresql:// connection string, not " +
                platform::backend::MaskStorePassword(backendStore) + "\n";
            return std::nullopt;
        }
        bc.recordStore = backendStore;
    }
    o.timePage = httpPort->count() > 0;
    c.strict = !permissive;
    c.maxPlayersPerRoom = static_cast<std::uint8_t>(maxPlayers);
    exitCode = 0;
    return o;
}

std::optional<std::string> FitToFileLimit(ServerOptions& options, std::uint64_t fileLimit) {
    // Descriptors the process needs besides connections: standard streams, the listening socket,
    // and each event loop's own (epoll, wake-up and timer descriptors).
    const std::uint64_t reserve = 16 + 4 * static_cast<std::uint64_t>(std::max(1, options.tcp.threads));
    auto& max = options.core.maxConnections;
    if (fileLimit >= reserve && fileLimit - reserve >= max) return std::nullopt;
    if (fileLimit <= reserve) {
        max = 0;
        return fmt::format("the open-file limit ({}) leaves no descriptor for connections", fileLimit);
    }
    auto lowered = static_cast<std::size_t>(fileLimit - reserve);
    auto message = fmt::format("--max-connections lowered from {} to {}: the open-file limit is {}", max,
                               lowered, fileLimit);
    max = lowered;
    return message;
}

std::optional<std::string> FitToMemory(ServerOptions& options, std::uint64_t memoryBytes) {
    if (!options.backend) return std::nullopt;
    // The connections' worst case (each holding an unfinished frame of the largest size) may take
    // three quarters of the memory; the rest is the stores' and the rooms'.
    auto each = static_cast<std::uint64_t>(platform::backend::BackendConnectionMemory());
    auto& max = options.backendTcp.maxConnections;
    auto fits = memoryBytes / 4 * 3 / each;
    if (fits >= max) return std::nullopt;
    auto message =
        fmt::format("--backend-max-connections lowered from {} to {}: {} MB of memory allow no more", max,
                    fits, memoryBytes / (1024 * 1024));
    max = static_cast<std::size_t>(fits);
    return message;
}

std::uint64_t UsableMemory() {
    std::uint64_t memory = UINT64_MAX;
    long pages = sysconf(_SC_PHYS_PAGES), size = sysconf(_SC_PAGESIZE);
    if (pages > 0 && size > 0) memory = static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(size);
    // A container's own limit, when it has one.
    std::ifstream cgroup("/sys/fs/cgroup/memory.max");
    std::uint64_t limit = 0;
    if (cgroup >> limit && limit > 0) memory = std::min(memory, limit);
    rlimit space{};
    if (getrlimit(RLIMIT_AS, &space) == 0 && space.rlim_cur != RLIM_INFINITY)
        memory = std::min<std::uint64_t>(memory, space.rlim_cur);
    return memory;
}
