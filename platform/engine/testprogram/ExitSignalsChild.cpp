// A program that ends in the way its argument names, for the tests of ExitSignals.
#include <sys/mman.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <future>
#include <stdexcept>
#include <string>
#include <thread>

#include "platform/engine/ExitSignals.h"

namespace {

// Deep enough to run out of any stack; the volatile buffer keeps every frame.
int Recurse(int depth) {
    volatile char frame[1024];
    frame[0] = static_cast<char>(depth);
    if (depth < 0) return frame[0];
    return Recurse(depth + 1) + frame[0];
}

[[noreturn]] void Crash(const std::string& how) {
    if (how == "segv") {
        // A write to a read-only page: a real fault, which no sanitizer check catches first.
        void* page = ::mmap(nullptr, 4096, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (page == MAP_FAILED) std::exit(3);
        *static_cast<volatile int*>(page) = 1;
    } else if (how == "abort") {
        std::abort();
    } else if (how == "bus") {
        std::raise(SIGBUS);
    } else if (how == "fpe") {
        std::raise(SIGFPE);
    } else if (how == "overflow") {
        std::printf("%d\n", Recurse(0));
    } else if (how == "throw") {
        throw std::runtime_error("the dealer dropped the deck");
    } else if (how == "throw-other") {
        throw 42;
    }
    std::fprintf(stderr, "unknown way to end: %s\n", how.c_str());
    std::exit(2);
}

// Waits for SIGTERM or SIGINT as an event-loop program does; "late" raises it before the wait starts.
int WaitForStop(bool late) {
    if (late) std::raise(SIGTERM);
    std::promise<int> stopped;
    platform::engine::StopSignalWatcher watcher([&stopped](int signal) { stopped.set_value(signal); });
    std::printf("ready\n");
    std::fflush(stdout);
    std::printf("stopping on signal %d\n", stopped.get_future().get());
    return 0;
}

}  // namespace

// exit_signals_child WAY [thread]: with "thread", the end comes on a thread of its own.
int main(int argc, char** argv) {
    if (argc < 2) return 2;
    platform::engine::ExitSignals::Install();
    const std::string how = argv[1];
    if (how == "watch" || how == "watch-late") return WaitForStop(how == "watch-late");
    if (argc > 2 && std::strcmp(argv[2], "thread") == 0) {
        std::thread([how] {
            platform::engine::ExitSignals::UseAlternateStack();
            Crash(how);
        }).join();
        return 0;
    }
    Crash(how);
}
