#pragma once
#include <sys/types.h>

#include <filesystem>
#include <string>

namespace platform::backend::testing {

// A PostgreSQL server of a test's own: initdb in a fresh temporary folder, the server listening on a
// unix socket in it only, under a free port number; run as the user running the tests or, when that
// is root (whom the server refuses), as the postgres user, the folder owned by it. Stopped and its
// folder removed by the destructor; should the test program die first, the server gets a signal to
// quit (so start it from the main thread).
class PgServer {
  public:
    PgServer() : PgServer(Mode::Own) {}
    // `syncs`: each commit is on disk before it returns, as in production (for benchmarks; a test
    // server keeps nothing past its run, so it skips syncing).
    explicit PgServer(bool syncs) : PgServer(Mode::Own, {}, syncs) {}
    ~PgServer();
    PgServer(const PgServer&) = delete;
    PgServer& operator=(const PgServer&) = delete;

    bool running() const { return pid_ > 0; }
    // Why it does not run; binariesMissing() when PostgreSQL is not installed here.
    const std::string& error() const { return error_; }
    bool binariesMissing() const { return missing_; }

    // A fresh, empty database on the server, as a connection string.
    std::string NewDatabase();
    // Database `name` ([a-z0-9_]), created unless it exists.
    std::string Database(const std::string& name);
    // The connection string of database `name`.
    std::string Url(const std::string& name) const;

    // One server for the whole test program, started at its first use, stopped at exit; or, when
    // kSharedDirEnv names the folder of a server started for the whole test run, that one.
    static PgServer& Shared();
    static constexpr const char* kSharedDirEnv = "TRUCO_TEST_PG_DIR";

    // For the test run's server (the tool pg-test-server): started in `dir`, left running when
    // this ends; Halt stops the one running there.
    static bool StartDetached(const std::filesystem::path& dir, std::string* error);
    static void Halt(const std::filesystem::path& dir);

  private:
    enum class Mode { Own, Detached, Attached };
    explicit PgServer(Mode mode, std::filesystem::path dir = {}, bool syncs = false);
    bool Start();
    void Stop();

    Mode mode_;
    bool syncs_ = false;
    std::filesystem::path dir_;
    int port_ = 0;
    pid_t pid_ = -1;
    bool missing_ = false;
    std::string error_;
    int databases_ = 0;
};

// The record store of a test's backend server on `dataDir`: empty (the SQLite file in that folder),
// or, in the test run's PostgreSQL variants (PgServer::kSharedDirEnv set), the database of the run's
// server that belongs to that folder, created at first use, so that a server started again on the
// folder (in another process too) finds its records. Throws when that server does not run.
std::string TestRecordStore(const std::filesystem::path& dataDir);

}  // namespace platform::backend::testing

// Skips the test when PostgreSQL is not installed, fails it when it is but does not start; else
// `url` holds a fresh database of the shared server.
#define TRUCO_PG_DATABASE(url)                                                                           \
    auto& truco_pg_server_ = ::platform::backend::testing::PgServer::Shared();                           \
    if (truco_pg_server_.binariesMissing()) GTEST_SKIP() << truco_pg_server_.error();                    \
    ASSERT_TRUE(truco_pg_server_.running()) << "PostgreSQL did not start: " << truco_pg_server_.error(); \
    url = truco_pg_server_.NewDatabase()
