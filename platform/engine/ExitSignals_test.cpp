#include "platform/engine/ExitSignals.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/testing/NoCoreFiles.h"

namespace {

struct Ending {
    std::string output;  // stdout and stderr, as written
    int status = -1;     // from waitpid; -1 when it had to be killed
};

// Runs the child program to its end, its output through one pipe; `signalWhenReady` is sent once it
// says "ready". No core files: the tests crash it on purpose.
Ending RunChild(std::vector<std::string> args, int signalWhenReady = 0) {
    args.insert(args.begin(), EXIT_SIGNALS_CHILD);
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return {};
    const platform::engine::testing::NoCoreFiles noCores;
    const pid_t pid = ::fork();
    if (pid == 0) {
        // Only async-signal-safe calls between fork and exec.
        ::dup2(fds[1], STDOUT_FILENO);
        ::dup2(fds[1], STDERR_FILENO);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(fds[1]);
    Ending ending;
    // Bounded so that a child that hangs fails the test instead of stalling it.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    char buffer[4096];
    while (pid > 0 && std::chrono::steady_clock::now() < end) {
        pollfd p{fds[0], POLLIN, 0};
        if (::poll(&p, 1, 100) <= 0) continue;
        auto n = ::read(fds[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        ending.output.append(buffer, static_cast<std::size_t>(n));
        if (signalWhenReady != 0 && ending.output.find("ready\n") != std::string::npos)
            ::kill(pid, std::exchange(signalWhenReady, 0));
    }
    ::close(fds[0]);
    if (pid <= 0) return ending;
    // The output ends a moment before the process does.
    int status = 0;
    while (::waitpid(pid, &status, WNOHANG) != pid) {
        if (std::chrono::steady_clock::now() >= end) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            return ending;
        }
        ::poll(nullptr, 0, 5);
    }
    ending.status = status;
    return ending;
}

// The lines after the first that holds `text`.
std::vector<std::string> LinesAfter(const std::string& output, const std::string& text) {
    std::vector<std::string> lines;
    auto at = output.find(text);
    if (at == std::string::npos) return lines;
    for (auto start = output.find('\n', at); start != std::string::npos;) {
        auto next = output.find('\n', start + 1);
        lines.push_back(output.substr(start + 1, next == std::string::npos ? next : next - start - 1));
        start = next;
    }
    return lines;
}

struct FatalCase {
    const char* way;
    bool onThread;
    int signal;
    const char* firstLine;  // what comes before the report, if anything
};

class FatalEnding : public ::testing::TestWithParam<FatalCase> {};

// Each fatal end reports its signal and a backtrace of the program, and the process still dies of
// that signal, so its exit status (and a core, where they are kept) are what they would have been.
TEST_P(FatalEnding, ReportsTheSignalAndABacktraceThenDiesOfIt) {
    const auto& c = GetParam();
    std::vector<std::string> args = {c.way};
    if (c.onThread) args.push_back("thread");
    auto ending = RunChild(args);
    ASSERT_NE(ending.status, -1) << ending.output;
    ASSERT_TRUE(WIFSIGNALED(ending.status)) << ending.output;
    EXPECT_EQ(WTERMSIG(ending.status), c.signal) << ending.output;

    const std::string fatal =
        "fatal signal " + std::to_string(c.signal) + " (SIG" + sigabbrev_np(c.signal) + ")";
    ASSERT_NE(ending.output.find(fatal), std::string::npos) << ending.output;
    if (c.firstLine) {
        auto first = ending.output.find(c.firstLine);
        ASSERT_NE(first, std::string::npos) << ending.output;
        EXPECT_LT(first, ending.output.find(fatal)) << ending.output;
    }
    bool ownFrame = false;
    for (auto& line : LinesAfter(ending.output, fatal))
        ownFrame = ownFrame || line.find("exit_signals_child") != std::string::npos;
    EXPECT_TRUE(ownFrame) << "no frame of the program in the backtrace:\n" << ending.output;
}

INSTANTIATE_TEST_SUITE_P(
    EveryWay, FatalEnding,
    ::testing::Values(FatalCase{"segv", false, SIGSEGV, nullptr}, FatalCase{"segv", true, SIGSEGV, nullptr},
                      FatalCase{"abort", false, SIGABRT, nullptr}, FatalCase{"bus", false, SIGBUS, nullptr},
                      FatalCase{"fpe", false, SIGFPE, nullptr},
                      // Only a handler on a stack of its own can report these.
                      FatalCase{"overflow", false, SIGSEGV, nullptr},
                      FatalCase{"overflow", true, SIGSEGV, nullptr},
                      FatalCase{"throw", false, SIGABRT, "uncaught exception: the dealer dropped the deck"},
                      FatalCase{"throw", true, SIGABRT, "uncaught exception: the dealer dropped the deck"},
                      FatalCase{"throw-other", false, SIGABRT, "uncaught exception: unknown exception"}),
    [](const ::testing::TestParamInfo<FatalCase>& info) {
        std::string name = info.param.way;
        for (auto& ch : name)
            if (ch == '-') ch = '_';
        return name + (info.param.onThread ? "_on_a_thread" : "");
    });

struct StopCase {
    const char* way;
    int signal;  // sent once the child waits; 0: it raised SIGTERM itself before
};

class StopRequest : public ::testing::TestWithParam<StopCase> {};

// SIGTERM and SIGINT do not end the program: its watcher hears them, also one that came before the
// watcher was made, and the program ends as it chooses.
TEST_P(StopRequest, WakesTheWatcherWithTheSignalAndTheProgramEndsOnItsOwn) {
    const auto& c = GetParam();
    auto ending = RunChild({c.way}, c.signal);
    ASSERT_NE(ending.status, -1) << ending.output;
    ASSERT_TRUE(WIFEXITED(ending.status)) << ending.output;
    EXPECT_EQ(WEXITSTATUS(ending.status), 0) << ending.output;
    const int expected = c.signal != 0 ? c.signal : SIGTERM;
    EXPECT_NE(ending.output.find("stopping on signal " + std::to_string(expected)), std::string::npos)
        << ending.output;
}

INSTANTIATE_TEST_SUITE_P(EverySignal, StopRequest,
                         ::testing::Values(StopCase{"watch", SIGTERM}, StopCase{"watch", SIGINT},
                                           StopCase{"watch-late", 0}),
                         [](const ::testing::TestParamInfo<StopCase>& info) {
                             if (info.param.signal == 0) return std::string("before_the_watcher");
                             return std::string("SIG") + sigabbrev_np(info.param.signal);
                         });

}  // namespace
