#include "testing/ServerProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

extern char** environ;

namespace truco_server_testing {

namespace {
constexpr std::size_t kKeptOutput = 8 * 1024 * 1024;
}

ServerProcess::ServerProcess(std::vector<std::string> args, unsigned maxFiles) {
    // Close-on-exec, so no later child inherits this pipe; the dup2 below makes the child's own copies.
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    args.insert(args.begin(), TRUCO_SERVER_BINARY);
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (maxFiles > 0) {
        // Set in the child alone, the hard limit too so that the server cannot raise it again:
        // lowering this process's own limit, even for a moment, could fail another thread's socket.
        // Between fork and exec only async-signal-safe calls.
        rlimit own{};
        getrlimit(RLIMIT_NOFILE, &own);
        rlimit low{std::min<rlim_t>(maxFiles, own.rlim_max), std::min<rlim_t>(maxFiles, own.rlim_max)};
        pid_ = fork();
        if (pid_ == 0) {
            dup2(fds[1], STDOUT_FILENO);
            dup2(fds[1], STDERR_FILENO);
            setrlimit(RLIMIT_NOFILE, &low);
            execve(TRUCO_SERVER_BINARY, argv.data(), environ);
            _exit(127);
        }
    } else if (posix_spawn(&pid_, TRUCO_SERVER_BINARY, &actions, nullptr, argv.data(), environ) != 0) {
        pid_ = -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    out_ = fds[0];
    spawned_ = pid_;
}

ServerProcess::~ServerProcess() {
    Stop();
    // The drain stops on its flag too: a pipe some other process still holds open never ends.
    stopDraining_ = true;
    if (drain_.joinable()) drain_.join();
    if (const char* keep = std::getenv(kKeepOutputEnv); keep && *keep && spawned_ > 0) KeepOutput(keep);
    if (out_ >= 0) close(out_);
}

namespace {
// Up to `timeoutMs` for output; the bytes read, 0 at the end, -1 when nothing came.
ssize_t ReadOutput(int fd, char* buffer, std::size_t size, int timeoutMs) {
    pollfd p{fd, POLLIN, 0};
    int r = poll(&p, 1, timeoutMs);
    if (r < 0 && errno == EINTR) return -1;
    if (r <= 0) return r < 0 ? 0 : -1;
    auto n = read(fd, buffer, size);
    if (n < 0) return errno == EINTR || errno == EAGAIN ? -1 : 0;
    return n;
}
}  // namespace

int ServerProcess::WaitForPort(double timeout) {
    if (pid_ <= 0 || out_ < 0) return 0;
    const std::string marker = "listening on 127.0.0.1:";
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeout);
    std::string seen;  // since the last whole line
    char buffer[4096];
    while (std::chrono::steady_clock::now() < end) {
        auto n = ReadOutput(out_, buffer, sizeof buffer, 100);
        if (n == 0) return 0;
        if (n < 0) continue;
        {
            std::lock_guard lock(mutex_);
            outputBytes_ += static_cast<std::size_t>(n);
            if (output_.size() < kKeptOutput)
                output_.append(buffer, std::min(static_cast<std::size_t>(n), kKeptOutput - output_.size()));
        }
        seen.append(buffer, static_cast<std::size_t>(n));
        for (auto eol = seen.find('\n'); eol != std::string::npos; eol = seen.find('\n')) {
            auto line = seen.substr(0, eol);
            seen.erase(0, eol + 1);
            auto at = line.find(marker);
            if (at == std::string::npos) continue;
            if (!drain_.joinable()) drain_ = std::thread([this] { Drain(); });
            return std::stoi(line.substr(at + marker.size()));
        }
    }
    return 0;
}

void ServerProcess::Drain() {
    // What has arrived, not whole chunks, so the count follows the log closely.
    char chunk[65536];
    while (!stopDraining_) {
        auto n = ReadOutput(out_, chunk, sizeof chunk, 100);
        if (n == 0) return;
        if (n < 0) continue;
        std::lock_guard lock(mutex_);
        outputBytes_ += static_cast<std::size_t>(n);
        if (output_.size() < kKeptOutput)
            output_.append(chunk, std::min(static_cast<std::size_t>(n), kKeptOutput - output_.size()));
    }
}

int ServerProcess::PortAfter(const std::string& marker, double timeout) {
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeout);
    while (std::chrono::steady_clock::now() < end && Alive()) {
        auto out = Output();
        // Only a whole line: the number may still be on its way.
        auto at = out.find(marker);
        if (at != std::string::npos && out.find('\n', at) != std::string::npos)
            return std::atoi(out.c_str() + at + marker.size());
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return 0;
}

bool ServerProcess::Alive() {
    if (pid_ <= 0 || exited_) return false;
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
        exited_ = true;
        status_ = status;
        return false;
    }
    return true;
}

int ServerProcess::Stop() {
    if (pid_ <= 0) return -1;
    if (Alive()) {
        kill(pid_, SIGTERM);
        // Bounded: a server that ignores the signal is killed, so a test cannot hang here.
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (Alive() && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        if (Alive()) {
            kill(pid_, SIGKILL);
            waitpid(pid_, &status_, 0);
            exited_ = true;
            status_ = -1;
        }
    }
    pid_ = -1;
    return (status_ != -1 && WIFEXITED(status_)) ? WEXITSTATUS(status_) : -1;
}

int ServerProcess::WaitForExit(double timeout) {
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeout);
    while (Alive() && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return exited_ ? status_ : -1;
}

void ServerProcess::KeepOutput(const std::string& folder) {
    // What the server wrote last and the drain had not read yet.
    char chunk[65536];
    for (ssize_t n; out_ >= 0 && (n = ReadOutput(out_, chunk, sizeof chunk, 100)) > 0;)
        if (output_.size() < kKeptOutput)
            output_.append(chunk, std::min(static_cast<std::size_t>(n), kKeptOutput - output_.size()));
    std::string ended = "still running";
    if (exited_ && status_ == -1)
        ended = "killed: it did not stop on SIGTERM";
    else if (exited_ && WIFEXITED(status_))
        ended = "exit " + std::to_string(WEXITSTATUS(status_));
    else if (exited_ && WIFSIGNALED(status_))
        ended = "signal " + std::to_string(WTERMSIG(status_));
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    // The time too: over a long run the pids come round again.
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    std::ofstream file(std::filesystem::path(folder) /
                       ("truco-server-" + std::to_string(spawned_) + "-" +
                        std::to_string(std::chrono::duration_cast<std::chrono::microseconds>(now).count()) +
                        ".log"));
    file << output_ << "\n== ended: " << ended << "\n";
}

std::string ServerProcess::Output() {
    std::lock_guard lock(mutex_);
    return output_;
}

std::size_t ServerProcess::OutputBytes() {
    std::lock_guard lock(mutex_);
    return outputBytes_;
}

}  // namespace truco_server_testing
