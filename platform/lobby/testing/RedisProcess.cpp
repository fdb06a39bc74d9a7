/*
 * Runs a private redis-server for tests and waits until it answers. Start launches the program on
 * a loopback port and pings it until it replies or ends, Kill stops and reaps it, and the
 * destructor also removes its folder. The process id is positive only while there is a child to
 * reap.
 */
#include "platform/lobby/testing/RedisProcess.h"

#include <arpa/inet.h>
#include <hiredis/hiredis.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

extern char** environ;

namespace platform::lobby::testing {

// Binding to port 0 lets the system pick a free port, which getsockname then reads back. The
// socket is closed before returning, so nothing holds the port afterwards.
std::uint16_t FreeLoopbackPort() {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return 0;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    std::uint16_t port = 0;
    if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) == 0)
        port = ntohs(a.sin_port);
    close(fd);
    return port;
}

namespace {

bool Answers(std::uint16_t port) {
    timeval tv{1, 0};
    auto* ctx = redisConnectWithTimeout("127.0.0.1", port, tv);
    bool ok = false;
    if (ctx && !ctx->err) {
        auto* r = static_cast<redisReply*>(redisCommand(ctx, "PING"));
        // An error reply to PING, such as while data is still loading, does not count as an
        // answer.
        ok = r && r->type == REDIS_REPLY_STATUS;
        if (r) freeReplyObject(r);
    }
    if (ctx) redisFree(ctx);
    return ok;
}

std::atomic<int> counter{0};

}  // namespace

RedisProcess::RedisProcess() {
    dir_ = std::filesystem::temp_directory_path() /
           ("truco-redis-" + std::to_string(getpid()) + "-" + std::to_string(++counter));
    std::filesystem::create_directories(dir_);
}

RedisProcess::~RedisProcess() {
    // The server must be gone before its folder is removed, or it could still write there. The
    // error code overload keeps a failed removal from throwing out of the destructor.
    Kill();
    std::error_code e;
    std::filesystem::remove_all(dir_, e);
}

bool RedisProcess::Start() {
    // The port is free when picked; another program may take it before the server binds, so try again.
    for (int attempt = 0; attempt < 5; ++attempt) {
        auto port = port_ ? port_ : FreeLoopbackPort();
        if (port == 0) continue;
        std::vector<std::string> args{"redis-server",
                                      "--port",
                                      std::to_string(port),
                                      "--bind",
                                      "127.0.0.1",
                                      "--dir",
                                      dir_.string(),
                                      "--save",
                                      "",
                                      "--appendonly",
                                      "no",
                                      "--logfile",
                                      (dir_ / "redis.log").string()};
        std::vector<char*> argv;
        // These pointers refer into args, which must stay unchanged until the spawn returns.
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        pid_t pid = -1;
        if (posix_spawnp(&pid, "redis-server", nullptr, nullptr, argv.data(), environ) != 0) {
            error_ = "redis-server could not be started";
            return false;
        }
        pid_ = pid;
        port_ = port;
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (std::chrono::steady_clock::now() < end) {
            if (Answers(port)) return true;
            int status = 0;
            // WNOHANG checks without blocking and reaps a child that has ended. Its id may then be
            // reused by the system, so it is forgotten at once.
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                break;  // it ended: most likely the port was taken
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        Kill();
    }
    error_ = "redis-server did not answer";
    return false;
}

void RedisProcess::Kill() {
    // The guard matters beyond saving work: kill with -1 would signal every process this user may
    // signal.
    if (pid_ <= 0) return;
    kill(pid_, SIGKILL);
    int status = 0;
    // Waits for the end, so no zombie stays behind and the port is released before a restart.
    waitpid(pid_, &status, 0);
    pid_ = -1;
}

}  // namespace platform::lobby::testing
