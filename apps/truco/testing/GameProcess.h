// The game's tests' helpers: a real binary as a child process, and a bounded wait on a condition.
#pragma once
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace truco_testing {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// A child process whose output goes to a file.
class Process {
  public:
    Process(const std::string& binary, std::vector<std::string> args, const fs::path& output)
        : output_(output) {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
        args.insert(args.begin(), binary);
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        if (posix_spawn(&pid_, binary.c_str(), &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~Process() {
        if (pid_ > 0) kill(pid_, SIGTERM);
        Wait();
    }
    bool Running() const { return pid_ > 0; }
    void Signal(int signal) const {
        if (pid_ > 0) kill(pid_, signal);
    }
    // The exit code, -1 when it did not exit normally.
    int Wait() {
        if (pid_ > 0) {
            waitpid(pid_, &status_, 0);
            pid_ = -1;
        }
        return WIFEXITED(status_) ? WEXITSTATUS(status_) : -1;
    }
    bool Exited() {
        if (pid_ <= 0) return true;
        if (waitpid(pid_, &status_, WNOHANG) != pid_) return false;
        pid_ = -1;
        return true;
    }
    // Ended by this signal (after Exited or Wait).
    bool DiedOf(int signal) const { return pid_ <= 0 && WIFSIGNALED(status_) && WTERMSIG(status_) == signal; }
    std::string Output() const {
        std::ifstream in(output_);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    bool Says(const std::string& text) const { return Output().find(text) != std::string::npos; }

  private:
    fs::path output_;
    pid_t pid_ = -1;
    int status_ = -1;  // as waitpid gives it
};

// Checks `condition` until it holds, bounded generously for a loaded machine.
inline bool WaitFor(const std::function<bool()>& condition, double seconds = 120) {
    const auto end = Clock::now() + std::chrono::duration<double>(seconds);
    while (Clock::now() < end) {
        if (condition()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return condition();
}

// The last "X venceu: a x b" line.
inline std::string Result(const Process& p) {
    auto out = p.Output();
    auto at = out.rfind("venceu: ");
    if (at == std::string::npos) return "";
    auto start = out.rfind('\n', at);
    start = start == std::string::npos ? 0 : start + 1;
    return out.substr(start, out.find('\n', at) - start);
}

}  // namespace truco_testing
