#include "testing/ServerProcess.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstring>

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
    out_ = fdopen(fds[0], "r");
}

ServerProcess::~ServerProcess() {
    Stop();
    if (drain_.joinable()) drain_.join();
    if (out_) fclose(out_);
}

int ServerProcess::WaitForPort() {
    if (pid_ <= 0 || !out_) return 0;
    char line[4096];
    const std::string marker = "listening on 127.0.0.1:";
    while (fgets(line, sizeof line, out_)) {
        std::string s(line);
        {
            std::lock_guard lock(mutex_);
            output_ += s;
            outputBytes_ += s.size();
        }
        auto at = s.find(marker);
        if (at == std::string::npos) continue;
        if (!drain_.joinable()) drain_ = std::thread([this] { Drain(); });
        return std::stoi(s.substr(at + marker.size()));
    }
    return 0;
}

void ServerProcess::Drain() {
    // Line by line (fread would wait for a whole chunk), so the count follows the log closely.
    char chunk[65536];
    while (fgets(chunk, sizeof chunk, out_)) {
        auto n = std::strlen(chunk);
        std::lock_guard lock(mutex_);
        outputBytes_ += n;
        if (output_.size() < kKeptOutput) output_.append(chunk, std::min(n, kKeptOutput - output_.size()));
    }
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

std::string ServerProcess::Output() {
    std::lock_guard lock(mutex_);
    return output_;
}

std::size_t ServerProcess::OutputBytes() {
    std::lock_guard lock(mutex_);
    return outputBytes_;
}

}  // namespace truco_server_testing
