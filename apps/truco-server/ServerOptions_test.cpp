/*
 * Checks how command-line arguments become ServerOptions, and how the two connection caps are
 * lowered to fit the machine, without starting a server. The parsing tests pass the arguments
 * without a program name and read back the options, or the exit code and the printed text on a
 * refusal. The fitting tests skip the parser and fill in by hand just the fields the calculation
 * reads. The tests share no variables, but the one about the record store changes the environment
 * of the whole test process, so it has to clear its variable again.
 */
#include "ServerOptions.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>

namespace {

TEST(ServerOptions, ParsesEveryGroupOfSettings) {
    // `code` starts at -1, a value the parser is not expected to write, so the later check for 0
    // shows that it was set. A repeated flag such as --app-id adds to the list in the order given,
    // and port 0 is a valid value.
    int code = -1;
    std::string out;
    auto o = ParseServerOptions({"--port",
                                 "0",
                                 "--bind",
                                 "127.0.0.1",
                                 "--app-id",
                                 "a",
                                 "--app-id",
                                 "b",
                                 "--app-version",
                                 "4.1",
                                 "--permissive",
                                 "--max-connections-per-ip",
                                 "3",
                                 "--max-players",
                                 "4",
                                 "--max-frame",
                                 "1024",
                                 "--ops-per-second",
                                 "5",
                                 "--ping-interval",
                                 "0.5",
                                 "--timeout",
                                 "2",
                                 "--open-rpc",
                                 "3:RPC_X",
                                 "--threads",
                                 "3",
                                 "--max-lobby-props",
                                 "300"},
                                code, out);
    // An ASSERT is needed here: it leaves the test before the lines below dereference an empty
    // optional, and prints the parser's own message.
    ASSERT_TRUE(o) << out;
    EXPECT_EQ(code, 0);
    EXPECT_EQ(o->tcp.port, 0);
    EXPECT_EQ(o->tcp.bindAddress, "127.0.0.1");
    EXPECT_EQ(o->core.appIds, (std::vector<std::string>{"a", "b"}));
    // The list holds 4.1 alone, so a version given on the command line replaces the default 4.0
    // and does not join it.
    EXPECT_EQ(o->core.appVersions, (std::vector<std::string>{"4.1"}));
    EXPECT_FALSE(o->core.strict);
    EXPECT_EQ(o->core.maxConnectionsPerAddress, 3u);
    EXPECT_EQ(o->core.maxPlayersPerRoom, 4);
    EXPECT_EQ(o->tcp.maxFrame, 1024u);
    EXPECT_EQ(o->core.opsPerSecond, 5);
    // Comparing with EXPECT_EQ works because 0.5 has an exact binary form; a value like 0.1 could
    // differ by rounding.
    EXPECT_EQ(o->tcp.pingInterval, 0.5);
    EXPECT_EQ(o->tcp.silenceTimeout, 2);
    // As with the versions, naming one open call drops the two default ones, so an operator who
    // wants to keep those has to list them too.
    EXPECT_EQ(o->core.openRpcs, (std::vector<std::string>{"3:RPC_X"}));
    EXPECT_EQ(o->tcp.threads, 3);
    EXPECT_EQ(o->core.maxLobbyPropsBytes, 300u);
}

TEST(ServerOptions, DefaultsAreStrictWithTheRoomManagersOpenCalls) {
    int code = -1;
    std::string out;
    auto o = ParseServerOptions({}, code, out);
    ASSERT_TRUE(o);
    EXPECT_TRUE(o->core.strict);
    EXPECT_EQ(o->core.appVersions, (std::vector<std::string>{"4.0"}));
    EXPECT_EQ(o->core.openRpcs, (std::vector<std::string>{"2:RPC_TryGetSlot", "2:RPC_PlayerJoinGame"}));
    EXPECT_EQ(o->tcp.port, 5055);
    // hardware_concurrency() may return 0 when the count is unknown, so the default is held at one
    // thread or more. The test repeats the calculation because the number depends on the machine.
    EXPECT_EQ(o->tcp.threads, static_cast<int>(std::max(1u, std::thread::hardware_concurrency())));
}

TEST(ServerOptions, HelpAndErrors) {
    struct Case {
        std::vector<std::string> args;
        int code;
        std::string mentions;
    };
    // 70000 is past 65535, the highest TCP port. The row with --ping-interval 2 and --timeout 1 is
    // refused for the pair: a quiet client would be given up before its next ping was due.
    // `mentions` is the piece of text that has to appear in the output, so a refusal has to name
    // the setting at fault.
    std::vector<Case> cases = {
        {{"--help"}, 0, "--timeout"},
        {{"--port", "70000"}, 2, "port"},
        {{"--max-players", "0"}, 2, "max-players"},
        {{"--ping-interval", "2", "--timeout", "1"}, 2, "--timeout"},
        {{"--bogus"}, 2, "bogus"},
        {{"--threads", "0"}, 2, "threads"},
    };
    for (auto& c : cases) {
        int code = -1;
        std::string out;
        EXPECT_FALSE(ParseServerOptions(c.args, code, out));
        EXPECT_NE(code, -1);
        // Only zero against non-zero is compared, so the 2 in the table stands for any failure
        // code here. The backend test further down does compare the exact code.
        EXPECT_EQ(code == 0, c.code == 0) << c.args[0];
        EXPECT_NE(out.find(c.mentions), std::string::npos) << out;
    }
    int code = -1;
    std::string help;
    ParseServerOptions({"--help"}, code, help);
    // --help ends parsing with no options returned, so the result is ignored and only the text is
    // read. A new flag is not covered until its name is added to this list.
    for (auto* word :
         {"--port", "--app-id", "--app-version", "--permissive", "--max-connections-per-ip", "--max-frame",
          "--max-room-props", "--ops-per-second", "--ping-interval", "--timeout", "--threads"})
        EXPECT_NE(help.find(word), std::string::npos) << word;
}

TEST(ServerOptions, AbuseLimitsReachTheCore) {
    int code = -1;
    std::string out;
    auto o = ParseServerOptions({"--max-call-args", "512", "--ops-burst", "30", "--bytes-per-second", "1000",
                                 "--bytes-burst", "5000", "--password-tries", "3"},
                                code, out);
    ASSERT_TRUE(o) << out;
    // The flag says call arguments and the field says RPC arguments; both mean the same limit in
    // bytes.
    EXPECT_EQ(o->core.maxRpcArgsBytes, 512u);
    EXPECT_EQ(o->core.opsBurst, 30);
    EXPECT_EQ(o->core.bytesPerSecond, 1000);
    EXPECT_EQ(o->core.bytesBurst, 5000);
    EXPECT_EQ(o->core.passwordTries, 3u);
    // addressLimits() builds the per-address limits from the core settings. Reading two of them
    // back shows that the parsed numbers survive that second step and do not stop at the settings
    // struct.
    auto limits = o->core.addressLimits();
    EXPECT_EQ(limits.bytesBurst, 5000);
    EXPECT_EQ(limits.passwordTries, 3u);
}

// More connections than open descriptors would make the server fail to accept at full load.
TEST(ServerOptions, ConnectionLimitFitsTheOpenFileLimit) {
    struct Case {
        std::size_t maxConnections;
        std::uint64_t fileLimit;
        std::size_t expected;
        bool told;
    };
    // One thread reserves 20 descriptors.
    std::vector<Case> cases = {
        {10000, 1024, 1004, true}, {1000, 1020, 1000, false}, {1000, 1019, 999, true},
        {1000, 20, 0, true},       {1000, 5, 0, true},
    };
    // With 20 descriptors reserved, a file limit of 1024 leaves 1004, so 10000 is lowered and
    // reported. A limit of 1020 leaves exactly the 1000 asked for, so nothing changes and no
    // message comes; 1019 leaves 999. A limit of 5 is below the reserve and must give 0: a plain
    // unsigned 5 - 20 would wrap to a huge number and seem to fit.
    for (auto& k : cases) {
        ServerOptions o;
        // The reserve depends on the thread count, so it is fixed at one to match the 20
        // descriptors the table assumes.
        o.tcp.threads = 1;
        o.core.maxConnections = k.maxConnections;
        auto message = FitToFileLimit(o, k.fileLimit);
        EXPECT_EQ(o.core.maxConnections, k.expected) << k.fileLimit;
        EXPECT_EQ(message.has_value(), k.told) << k.fileLimit;
        if (message) {
            // The message has to quote the file limit itself, so that the operator can see which
            // number to raise.
            EXPECT_NE(message->find(std::to_string(k.fileLimit)), std::string::npos) << *message;
        }
    }
}

TEST(ServerOptions, TheBackendStartsOnlyWithAPortAndADataFolderOnLoopback) {
    struct Case {
        std::vector<std::string> args;
        int exitCode;
        bool backend;
        std::string bind;
    };
    // Each refused row differs from a working command line in one point: a missing data folder, an
    // address that is not loopback, or a number out of range. In the accepted rows the backend
    // takes the rooms' --bind address unless --backend-bind gives its own. Port 0 still turns the
    // backend on, so `backend`, not the port number, says whether it runs.
    const Case cases[] = {
        {{"--bind", "127.0.0.1"}, 0, false, ""},
        {{"--bind", "127.0.0.1", "--backend-port", "0", "--backend-data", "/tmp/d"}, 0, true, "127.0.0.1"},
        {{"--backend-port", "0", "--backend-data", "/tmp/d", "--backend-bind", "::1"}, 0, true, "::1"},
        {{"--bind", "127.0.0.1", "--backend-port", "0"}, 2, false, ""},
        // The rooms' default address is every interface, which the backend may not use without TLS.
        {{"--backend-port", "0", "--backend-data", "/tmp/d"}, 2, false, ""},
        {{"--bind", "127.0.0.1", "--backend-port", "0", "--backend-data", "/tmp/d", "--backend-bind",
          "10.0.0.2"},
         2,
         false,
         ""},
        {{"--bind", "127.0.0.1", "--backend-port", "0", "--backend-data", "/tmp/d",
          "--backend-ops-per-second", "0"},
         2,
         false,
         ""},
        {{"--bind", "127.0.0.1", "--backend-port", "0", "--backend-data", "/tmp/d",
          "--backend-accounts-per-minute", "0"},
         2,
         false,
         ""},
        {{"--bind", "127.0.0.1", "--backend-port", "0", "--backend-data", "/tmp/d", "--backend-frame-timeout",
          "0"},
         2,
         false,
         ""},
        {{"--bind", "127.0.0.1", "--backend-port", "0", "--backend-data", "/tmp/d",
          "--backend-max-read-bytes", "0"},
         2,
         false,
         ""},
        {{"--bind", "127.0.0.1", "--backend-port", "0", "--backend-data", "/tmp/d",
          "--backend-password-checks-per-minute", "-3"},
         2,
         false,
         ""},
        {{"--bind", "127.0.0.1", "--backend-port", "0", "--backend-data", "/tmp/d",
          "--backend-max-pending-bytes", "0"},
         2,
         false,
         ""},
        {{"--bind", "127.0.0.1", "--backend-port", "0", "--backend-data", "/tmp/d",
          "--backend-commit-delay-ms", "-1"},
         2,
         false,
         ""},
        {{"--bind", "127.0.0.1", "--backend-port", "0", "--backend-data", "/tmp/d", "--backend-readers", "0"},
         2,
         false,
         ""},
    };
    for (auto& c : cases) {
        // Adds the row's arguments to any failure below, since all rows share the same assertion
        // lines.
        SCOPED_TRACE(testing::PrintToString(c.args));
        int code = -1;
        std::string out;
        auto o = ParseServerOptions(c.args, code, out);
        EXPECT_EQ(code, c.exitCode) << out;
        // A mismatch here ends the whole test, not just this row, because the lines below rely on
        // `o` matching the expected outcome.
        ASSERT_EQ(o.has_value(), c.exitCode == 0);
        if (!o) continue;
        EXPECT_EQ(o->backend, c.backend);
        if (c.backend) {
            EXPECT_EQ(o->backendTcp.bindAddress, c.bind);
            EXPECT_EQ(o->backendTcp.port, 0);
            EXPECT_EQ(o->backendCore.dataDir, "/tmp/d");
        }
    }
}

TEST(ServerOptions, TheRecordsGoToPostgresqlOnlyWhenAConnectionStringIsGiven) {
    const std::vector<std::string> base = {"--bind", "127.0.0.1",      "--backend-port",
                                           "0",      "--backend-data", "/tmp/d"};
    // Copies `base` on each call, so the extra arguments of one call do not leak into the next.
    auto parse = [&](std::vector<std::string> extra, int& code, std::string& out) {
        auto args = base;
        args.insert(args.end(), extra.begin(), extra.end());
        return ParseServerOptions(args, code, out);
    };
    int code = -1;
    std::string out;
    ::unsetenv("TRUCO_BACKEND_STORE");
    // The variable was cleared just before, so a value inherited from the shell that runs the
    // tests cannot stand in for the missing flag.
    auto sqlite = parse({}, code, out);
    ASSERT_TRUE(sqlite) << out;
    EXPECT_EQ(sqlite->backendCore.recordStore, "");

    auto given = parse({"--backend-store", "postgresql://truco:pw@db.internal/records"}, code, out);
    ASSERT_TRUE(given) << out;
    EXPECT_EQ(given->backendCore.recordStore, "postgresql://truco:pw@db.internal/records");

    ::setenv("TRUCO_BACKEND_STORE", "postgres://truco@db/records", 1);
    auto fromEnvironment = parse({}, code, out);
    ::unsetenv("TRUCO_BACKEND_STORE");
    ASSERT_TRUE(fromEnvironment) << out;
    EXPECT_EQ(fromEnvironment->backendCore.recordStore, "postgres://truco@db/records");

    // Anything else is refused, and the refusal does not repeat a password.
    auto file = parse({"--backend-store", "mysql://u:secret@h/d"}, code, out);
    EXPECT_FALSE(file);
    EXPECT_EQ(code, 2);
    // The refusal has to show the expected prefix, as it cannot quote the rejected string back.
    EXPECT_NE(out.find("postgresql://"), std::string::npos) << out;
    EXPECT_EQ(out.find("secret"), std::string::npos) << out;
}

TEST(ServerOptions, TheBackendsAccountLimitsAreSettingsWithTheirDefaults) {
    int code = -1;
    std::string out;
    const std::vector<std::string> base = {"--bind", "127.0.0.1",      "--backend-port",
                                           "0",      "--backend-data", "/tmp/d"};
    auto defaults = ParseServerOptions(base, code, out);
    ASSERT_TRUE(defaults) << out;
    auto& d = defaults->backendCore.authLimits;
    // Rates are stored per second whatever unit the flag uses: 5 accounts a minute is kept as
    // 5/60, and 3 resets an hour as 3/3600. EXPECT_DOUBLE_EQ absorbs the rounding of multiplying
    // back.
    EXPECT_DOUBLE_EQ(d.accountCreations.perSecond * 60, 5);
    EXPECT_DOUBLE_EQ(d.accountCreations.burst, 10);
    EXPECT_DOUBLE_EQ(d.passwordResets.perSecond * 3600, 3);
    EXPECT_DOUBLE_EQ(d.passwordResets.burst, 3);
    EXPECT_DOUBLE_EQ(d.passwordChecks.burst, 10);
    EXPECT_EQ(defaults->backendCore.hashThreads, 0u);
    auto args = base;
    for (const char* a : {"--backend-accounts-per-minute", "60", "--backend-resets-per-hour", "6",
                          "--backend-password-checks-per-minute", "90", "--backend-hash-threads", "3"})
        args.push_back(a);
    auto set = ParseServerOptions(args, code, out);
    ASSERT_TRUE(set) << out;
    auto& s = set->backendCore.authLimits;
    EXPECT_DOUBLE_EQ(s.accountCreations.perSecond, 1);
    // The burst follows from the rate: 60 accounts a minute give 1 a second and a burst of 120,
    // twice the minute's figure, just as the default 5 gives 10. Password checks use another
    // ratio, where 90 a minute allow a burst of 30, a third of it.
    EXPECT_DOUBLE_EQ(s.accountCreations.burst, 120);
    EXPECT_DOUBLE_EQ(s.resetMails.perSecond * 3600, 6);
    EXPECT_DOUBLE_EQ(s.passwordChecks.burst, 30);
    EXPECT_EQ(set->backendCore.hashThreads, 3u);
}

TEST(ServerOptions, TheBackendsByteAndFrameLimitsAreSet) {
    int code = -1;
    std::string out;
    // Every number differs from the others, so a flag stored in the wrong field makes one of the
    // checks below fail.
    auto o = ParseServerOptions({"--bind",
                                 "127.0.0.1",
                                 "--backend-port",
                                 "0",
                                 "--backend-data",
                                 "/tmp/d",
                                 "--backend-max-pending-bytes",
                                 "1000",
                                 "--backend-max-pending-bytes-per-ip",
                                 "2000",
                                 "--backend-frame-timeout",
                                 "2.5",
                                 "--backend-min-frame-rate",
                                 "512",
                                 "--backend-max-partial-bytes-per-ip",
                                 "3000",
                                 "--backend-bytes-per-second",
                                 "4000",
                                 "--backend-bytes-burst",
                                 "5000"},
                                code, out);
    ASSERT_TRUE(o) << out;
    auto& b = o->backendTcp;
    EXPECT_EQ(b.maxPendingBytes, 1000u);
    EXPECT_EQ(b.maxPendingBytesPerAddress, 2000u);
    EXPECT_EQ(b.frameTimeout, 2.5);
    EXPECT_EQ(b.minFrameRate, 512);
    EXPECT_EQ(b.maxPartialBytesPerAddress, 3000u);
    EXPECT_EQ(b.bytesPerSecond, 4000);
    EXPECT_EQ(b.bytesBurst, 5000);
}

// The connection cap allowed each connection an unfinished frame of a megabyte, far past the memory.
TEST(ServerOptions, TheBackendsConnectionCapIsFittedToTheMemory) {
    // The table counts memory in units of what one connection may hold at worst, so it stays right
    // when the limits behind that figure change.
    const std::uint64_t each = platform::backend::BackendConnectionMemory();
    struct Case {
        const char* name;
        bool backend;
        std::size_t maxConnections;
        std::uint64_t memory;
        std::size_t fitted;
    };
    const Case cases[] = {
        {"fits", true, 100, 200 * each, 100},
        {"three quarters of the memory for connections", true, 10000, 2000 * each, 1500},
        {"no memory to speak of", true, 10, each, 0},
        {"no backend", false, 10000, each, 10000},
    };
    // Three quarters of the memory may go to connections. With 200 units that is room for 150, so
    // a cap of 100 stays; with 2000 units a cap of 10000 drops to 1500. One unit leaves 0.75 of a
    // connection, which rounds down to 0. Without a backend the cap is left alone however little
    // memory there is.
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        ServerOptions o;
        o.backend = c.backend;
        o.backendTcp.maxConnections = c.maxConnections;
        auto message = FitToMemory(o, c.memory);
        EXPECT_EQ(o.backendTcp.maxConnections, c.fitted);
        // A message is due exactly when the cap changed, so a silent cut and a needless warning
        // both fail.
        EXPECT_EQ(message.has_value(), c.fitted != c.maxConnections);
        if (message) {
            EXPECT_NE(message->find("--backend-max-connections lowered"), std::string::npos);
        }
    }
    // The real figure depends on the machine or container running the test, so only a result above
    // zero can be required.
    EXPECT_GT(UsableMemory(), 0u);
}

}  // namespace

TEST(ServerOptions, TheSharedLobbyNeedsRedisAndThePublicAddress) {
    struct Case {
        std::vector<std::string> args;
        bool ok;
        std::string mentions;  // of the error
    };
    std::vector<Case> cases = {
        {{}, true, ""},
        {{"--lobby", "redis://10.0.0.5:6379", "--public-address", "rooms1.example:5055"}, true, ""},
        {{"--lobby", "redis://10.0.0.5:6379"}, false, "--public-address"},
        {{"--public-address", "rooms1.example:5055"}, false, "--lobby"},
        {{"--lobby", "10.0.0.5:6379", "--public-address", "a:1"}, false, "redis://"},
        {{"--lobby", "redis://10.0.0.5", "--public-address", "a:1"}, false, "--lobby"},
        {{"--lobby", "redis://10.0.0.5:6379", "--public-address", "a"}, false, "--public-address"},
        {{"--lobby", "redis://h:1", "--public-address", "a:1", "--lobby-ttl", "30"}, false, "lobby-ttl"},
    };
    for (auto& c : cases) {
        int code = -1;
        std::string out;
        auto o = ParseServerOptions(c.args, code, out);
        EXPECT_EQ(o.has_value(), c.ok) << out;
        if (!c.ok) {
            EXPECT_NE(code, 0);
            EXPECT_NE(out.find(c.mentions), std::string::npos) << out;
        } else if (c.args.empty()) {
            EXPECT_FALSE(o->lobby);  // the process's own lobby, as always
        } else {
            // Just one accepted row has arguments, so its host, port and public address are
            // written out here. Another accepted row with different values would need columns of
            // its own in the table.
            ASSERT_TRUE(o->lobby);
            EXPECT_EQ(o->lobby->host, "10.0.0.5");
            EXPECT_EQ(o->lobby->port, 6379);
            EXPECT_EQ(o->lobby->publicAddress, "rooms1.example:5055");
            // No --lobby-ttl was given in this row, so this bounds the default without fixing its
            // exact value.
            EXPECT_LE(o->lobby->ttl, 10);
        }
    }
    int code = -1;
    std::string out;
    auto o = ParseServerOptions(
        {"--lobby", "redis://127.0.0.1:7000", "--public-address", "127.0.0.1:5056", "--lobby-ttl", "0.5"},
        code, out);
    ASSERT_TRUE(o);
    EXPECT_DOUBLE_EQ(o->lobby->ttl, 0.5);
}
