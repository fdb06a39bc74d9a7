/*
 * Runs a throwaway PostgreSQL server for tests, reached through a Unix socket in its own folder. A
 * server is either owned by this object and stopped with it, started detached to outlive the
 * process, or attached to through the port file a detached start left behind. Start prepares the
 * folder, runs initdb, launches postgres and polls until a connection succeeds; when it fails, the
 * constructor calls Stop to clean up, and the reason stays in the error text. Tests then ask for
 * databases on the running server and get connection strings back.
 */
#include "platform/backend/testing/PgServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <grp.h>
#include <netinet/in.h>
#include <pwd.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <pqxx/pqxx>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <thread>
#include <utility>
#include <vector>

namespace platform::backend::testing {
namespace {

namespace fs = std::filesystem;

fs::path FindBinaries() {
    std::vector<fs::path> found;
    std::error_code ec;
    // With the error code, a missing folder gives an empty walk instead of an exception, and so an
    // empty result.
    for (auto& entry : fs::directory_iterator("/usr/lib/postgresql", ec))
        if (fs::exists(entry.path() / "bin" / "initdb")) found.push_back(entry.path() / "bin");
    if (found.empty()) return {};
    // Versions are compared as numbers: as text "9" would sort after "16". The last one, the
    // newest, is used.
    std::sort(found.begin(), found.end(), [](const fs::path& a, const fs::path& b) {
        return std::atoi(a.parent_path().filename().c_str()) < std::atoi(b.parent_path().filename().c_str());
    });
    return found.back();
}

// In a forked child: becomes `user`, groups first, while it still has the right to change them.
bool BecomeUser(const passwd* user) {
    return ::setgroups(0, nullptr) == 0 && ::setgid(user->pw_gid) == 0 && ::setuid(user->pw_uid) == 0;
}

// Whether `user` may run `program`: a machine whose root folder is closed to other users (some
// build sandboxes) lets no server run as the postgres user, whatever is installed.
bool MayRun(const passwd* user, const fs::path& program) {
    // The check needs a child because giving up root cannot be undone in this process.
    pid_t pid = ::fork();
    if (pid < 0) return false;
    if (pid == 0) {
        if (!BecomeUser(user)) ::_exit(1);
        ::_exit(::access(program.c_str(), X_OK) == 0 ? 0 : 1);
    }
    int status = 0;
    // A signal may interrupt the wait; without the retry the child's status would be lost.
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// What the test run's server left when it could not run here (see StartDetached).
constexpr const char* kUnavailableFile = "unavailable";

// Binds to port 0 so that the kernel picks a free port, reads the number back and closes the
// socket. Returns 0 when a step fails. The number is not reserved afterwards.
int FreePort() {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return 0;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    int port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0)
        port = ntohs(addr.sin_port);
    ::close(fd);
    return port;
}

// Runs `args` as `user` (when running as root) with its output to `log`; its exit status, or -1.
// With `child`, returns at once with the child's id there instead of waiting: the child quits with
// this process, or, `detached`, lives on in a session of its own.
int Run(const std::vector<std::string>& args, const passwd* user, const fs::path& log, pid_t* child = nullptr,
        bool detached = false) {
    // Read before the fork, so the child can tell whether its parent is still the one that started
    // it.
    pid_t parent = ::getpid();
    pid_t pid = ::fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        // Opened before the change of user, who may have no right to create the file; the open
        // descriptor keeps working afterwards.
        int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        if (out >= 0) {
            ::dup2(out, 1);
            ::dup2(out, 2);
        }
        // 126 means the user could not be taken on and 127 below that the program could not be
        // executed, so the two can be told apart in an error text.
        if (user && !BecomeUser(user)) ::_exit(126);
        // Set after the change of user, which clears it: the server quits with the test program.
        if (child && detached) {
            ::setsid();
        } else if (child) {
            ::prctl(PR_SET_PDEATHSIG, SIGQUIT);
            // If the parent died before the prctl call, its death signal will not come, so the
            // child leaves by itself.
            if (::getppid() != parent) ::_exit(1);
        }
        // execv wants a null-terminated array of mutable pointers; the strings in args outlive it
        // because execv replaces the process.
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    if (child) {
        *child = pid;
        // Success here means only that the fork worked; a program that fails to start shows up
        // later, when the caller waits for the child.
        return 0;
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // A child ended by a signal has no exit status and gives -1, as a failed fork does.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

// Attached mode starts nothing: it reads either the reason why no server could run or the port and
// process id of the running one. The other modes start a server at once and do not throw for the
// failures Start reports; callers look at running and error instead.
PgServer::PgServer(Mode mode, std::filesystem::path dir, bool syncs)
    : mode_(mode), syncs_(syncs), dir_(std::move(dir)) {
    if (mode_ == Mode::Attached) {
        if (std::ifstream why(dir_ / kUnavailableFile); why) {
            std::getline(why, error_);
            missing_ = true;
            return;
        }
        std::ifstream in(dir_ / "port");
        if (!(in >> port_) || !(in >> pid_)) {
            error_ = "no test server runs in " + dir_.string() + " (its setup did not run)";
            // Undoes a half-read file, so that a port without a process id is not taken for a
            // running server.
            pid_ = -1;
        }
        return;
    }
    if (!Start()) Stop();
}

PgServer::~PgServer() {
    // A detached server must survive the object that started it, and an attached one belongs to
    // the whole run.
    if (mode_ == Mode::Own) Stop();
}

PgServer& PgServer::Shared() {
    // Built at the first call and kept until the program exits, when a server of its own is
    // stopped. An empty variable counts as unset.
    static auto server = [] {
        const char* shared = std::getenv(kSharedDirEnv);
        return shared && *shared ? std::unique_ptr<PgServer>(new PgServer(Mode::Attached, shared))
                                 : std::make_unique<PgServer>();
    }();
    return *server;
}

bool PgServer::StartDetached(const std::filesystem::path& dir, std::string* error) {
    // Clears away a server and folder left by an earlier run, since initdb refuses a data folder
    // that already has contents.
    Halt(dir);
    std::error_code ec;
    fs::remove(dir / kUnavailableFile, ec);
    PgServer server(Mode::Detached, dir);
    // Covers both cases Start marks as missing: no installation, and one the postgres user may not
    // run. Any other failure makes the run fail.
    if (!server.running() && server.binariesMissing()) {
        // Not a failure of the run: its PostgreSQL cases skip, saying why.
        fs::create_directories(dir, ec);
        // The failed constructor removed the folder, so it is made again to hold the reason, which
        // attached processes read as one line.
        std::ofstream(dir / kUnavailableFile) << server.error() << "\n";
        *error = server.error();
        return true;
    }
    if (!server.running()) {
        *error = server.error();
        return false;
    }
    std::ofstream out(dir / "port");
    // The port comes first, then the process id, in the order the attached constructor and Halt
    // read them.
    out << server.port_ << " " << server.pid_ << "\n";
    return static_cast<bool>(out);
}

void PgServer::Halt(const std::filesystem::path& dir) {
    std::ifstream in(dir / "port");
    int port = 0;
    pid_t pid = -1;
    // An id of 0 or below would make kill signal a group of processes instead of one.
    if (in >> port >> pid && pid > 0) {
        // Not a child of this process: waited for by its postmaster.pid going away.
        if (::kill(pid, SIGINT) == 0) {
            auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
            while (fs::exists(dir / "data" / "postmaster.pid") && std::chrono::steady_clock::now() < deadline)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            // The file is still there after 60 seconds, so the fast shutdown is given up and the
            // server killed.
            if (fs::exists(dir / "data" / "postmaster.pid")) ::kill(pid, SIGKILL);
        }
    }
    std::error_code ec;
    fs::remove_all(dir, ec);
}

std::string PgServer::Url(const std::string& name) const {
    return "postgresql:///" + name + "?host=" + (dir_ / "sock").string() + "&port=" + std::to_string(port_) +
           "&user=truco";
}

// Returns false with the error text set, and leaves the cleaning up to the constructor's Stop. The
// missing flag is set just for the machine's own limits, which skip cases instead of failing them.
bool PgServer::Start() {
    fs::path bin = FindBinaries();
    if (bin.empty()) {
        missing_ = true;
        error_ = "PostgreSQL is not installed (no /usr/lib/postgresql/*/bin/initdb): its cases are skipped";
        return false;
    }
    const passwd* user = nullptr;
    // PostgreSQL refuses to run as root, so a root process needs the postgres account for it.
    if (::geteuid() == 0) {
        user = ::getpwnam("postgres");
        if (!user) {
            error_ = "running as root, and there is no postgres user to run the server as";
            return false;
        }
        if (!MayRun(user, bin / "initdb")) {
            missing_ = true;
            error_ = "the postgres user may not run " + (bin / "initdb").string() +
                     " on this machine (a folder on its way is closed to other users): its cases are skipped";
            return false;
        }
    }
    if (dir_.empty()) {
        std::string pattern = (fs::temp_directory_path() / "truco-pg-XXXXXX").string();
        // mkdtemp writes the chosen name over the X's in place, so the pattern then holds the real
        // path.
        if (!::mkdtemp(pattern.data())) {
            error_ = "no temporary folder";
            return false;
        }
        dir_ = pattern;
    }
    fs::create_directories(dir_ / "sock");
    // The folders were made by root, and the server must create its data folder and its socket
    // inside them.
    if (user) {
        for (const fs::path& p : {dir_, dir_ / "sock"})
            if (::chown(p.c_str(), user->pw_uid, user->pw_gid) != 0) {
                error_ = "cannot give " + p.string() + " to the postgres user";
                return false;
            }
    }
    fs::path log = dir_ / "server.log";
    // Trust authentication lets the tests connect as the truco user without a password. This call
    // waits, as the server needs the finished data folder.
    if (int rc = Run({(bin / "initdb").string(), "-D", (dir_ / "data").string(), "-A", "trust", "-U", "truco",
                      "-E", "UTF8", "--no-sync"},
                     user, log);
        rc != 0) {
        error_ = "initdb failed (" + std::to_string(rc) + "), see " + log.string();
        return false;
    }
    port_ = FreePort();
    // Only the socket in the folder: nothing listens on the network.
    pid_t pid = -1;
    std::vector<std::string> args = {(bin / "postgres").string(), "-D", (dir_ / "data").string(), "-p",
                                     std::to_string(port_),       "-k", (dir_ / "sock").string(), "-c",
                                     "listen_addresses=",         "-c", "max_connections=200"};
    // Without syncing, a machine crash could lose data, which a throwaway server can afford for
    // speed; a caller that asks for syncs keeps PostgreSQL's defaults.
    if (!syncs_) args.insert(args.end(), {"-c", "fsync=off", "-c", "full_page_writes=off"});
    Run(args, user, log, &pid, mode_ == Mode::Detached);
    // The id is still -1 when the fork failed.
    if (pid <= 0) {
        error_ = "the server could not be started";
        return false;
    }
    pid_ = pid;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (true) {
        try {
            // A successful connection is the sign of readiness; the process exists well before it
            // accepts one.
            pqxx::connection c(Url("postgres"));
            return true;
        } catch (const std::exception& e) {
            error_ = e.what();
        }
        int status = 0;
        // Without this check a server that quit at once would be waited for until the deadline.
        // The call also reaps it, so the id is cleared and Stop will not signal it.
        if (::waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            error_ = "the server exited at start, see " + log.string();
            return false;
        }
        if (std::chrono::steady_clock::now() > deadline) {
            error_ = "the server did not answer: " + error_;
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

void PgServer::Stop() {
    if (pid_ > 0) {
        // Fast shutdown; should it hang, the server is killed.
        ::kill(pid_, SIGINT);
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        int status = 0;
        // The call gives 0 while the server still runs; its id, or -1 when there is no such child,
        // ends the loop.
        while (::waitpid(pid_, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > deadline) {
                ::kill(pid_, SIGKILL);
                ::waitpid(pid_, &status, 0);
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        pid_ = -1;
    }
    if (!dir_.empty()) {
        std::error_code ec;
        fs::remove_all(dir_, ec);
        // With the folder and id cleared, a second Stop, such as the destructor's after a failed
        // start, does nothing.
        dir_.clear();
    }
}

// In process 4211, with the counter raised to 2, the name is records_4211_2.
std::string PgServer::NewDatabase() {
    // Unique on a server that the test programs of a whole run share.
    return Database("records_" + std::to_string(::getpid()) + "_" + std::to_string(++databases_));
}

std::string PgServer::Database(const std::string& name) {
    pqxx::connection c(Url("postgres"));
    // CREATE DATABASE cannot run inside a transaction block, so the statements run without one.
    pqxx::nontransaction n(c);
    // An existing database is kept with its contents, so asking for the same name again reopens
    // it.
    if (n.exec_params("SELECT 1 FROM pg_database WHERE datname = $1", name).empty()) {
        try {
            n.exec("CREATE DATABASE " + n.quote_name(name));
        } catch (const pqxx::sql_error& e) {
            // Another process made it meanwhile.
            if (e.sqlstate() != "42P04") throw;
        }
    }
    return Url(name);
}

// Gives the connection string of the shared server's database for this data folder, or an empty
// string when no shared server is configured or PostgreSQL cannot run here. A server that should
// run but does not is an error, so that it is not mistaken for a skip.
std::string TestRecordStore(const std::filesystem::path& dataDir) {
    const char* shared = std::getenv(PgServer::kSharedDirEnv);
    if (!shared || !*shared) return {};
    auto& server = PgServer::Shared();
    if (server.binariesMissing()) {
        // The run's PostgreSQL variant then runs on the SQLite file, and says so once.
        static bool told = false;
        // exchange returns the old value, so the first call prints and later ones stay silent.
        if (!std::exchange(told, true)) std::fprintf(stderr, "PostgreSQL: %s\n", server.error().c_str());
        return {};
    }
    if (!server.running()) throw std::runtime_error("the tests' PostgreSQL server: " + server.error());
    std::uint64_t h = 1469598103934665603ull;
    // The name is derived from the normalised absolute path, so "a/../b" and "b" lead to one
    // database and a test that reopens its folder finds its records again.
    for (unsigned char ch : fs::absolute(dataDir).lexically_normal().string()) {
        h ^= ch;
        h *= 1099511628211ull;
    }
    char name[32];
    // The prefix takes 8 characters and the padded hash 16, so with the final null 25 of the 32
    // bytes are used.
    std::snprintf(name, sizeof name, "records_%016llx", static_cast<unsigned long long>(h));
    return server.Database(name);
}

}  // namespace platform::backend::testing
