/*
 * Handles the ways a process is told to stop or dies. SIGTERM and SIGINT only record their number
 * and write a byte to a pipe, and a watcher thread turns that into an ordinary callback outside
 * signal context. Fatal signals write a line and a backtrace, then end the process by the default
 * action; an uncaught exception is logged and joins that path through abort. Install sets up the
 * shared pipe, the report descriptors and the handlers, and each thread needs its own alternate
 * stack.
 */
#include "platform/engine/ExitSignals.h"

#include <execinfo.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>
#include <mutex>
#include <string>

#include "platform/engine/Log.h"

namespace platform::engine {
namespace {

constexpr int kFatalSignals[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE};
constexpr std::size_t kAlternateStackBytes = 64 * 1024;
constexpr int kMaxFrames = 64;

// An atomic that used a lock could deadlock in a handler that interrupted the lock's holder.
static_assert(std::atomic<int>::is_always_lock_free && std::atomic<pid_t>::is_always_lock_free,
              "the signal handlers use these atomics");

// The first stop signal received, 0 while there is none.
std::atomic<int> stopSignal{0};
// Written by the stop handler, so that a watcher blocked in poll wakes.
int stopPipe[2] = {-1, -1};
// stderr, and stdout (the log's lines) when that is another file.
int reportFds[2] = {STDERR_FILENO, -1};
// The thread writing the fatal report, 0 while none is.
std::atomic<pid_t> reportingThread{0};

void OnStopSignal(int signal) {
    // The handler may interrupt code between a failed call and its look at errno, so errno is put
    // back at the end.
    const int saved = errno;
    int none = 0;
    // Only the first signal is stored: SIGTERM (15) followed by SIGINT (2) leaves 15.
    stopSignal.compare_exchange_strong(none, signal);
    if (stopPipe[1] >= 0) {
        const char byte = 1;
        // A full pipe is readable already.
        [[maybe_unused]] auto written = ::write(stopPipe[1], &byte, 1);
    }
    errno = saved;
}

// Goes on after partial writes and interruptions; on another error the rest is dropped, since a
// handler has nowhere to report it.
void WriteAll(int fd, const char* text, std::size_t size) {
    while (size > 0) {
        auto n = ::write(fd, text, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        text += n;
        size -= static_cast<std::size_t>(n);
    }
}

// "fatal signal 11 (SIGSEGV)\n", built without anything that allocates or locks.
std::size_t FatalLine(int signal, char* out, std::size_t room) {
    std::size_t at = 0;
    // Stops one byte short of `room`, so long text is cut. No terminating null is written; the
    // returned size counts.
    auto put = [&](const char* text) {
        while (*text && at + 1 < room) out[at++] = *text++;
    };
    put("fatal signal ");
    char digits[12];
    // Digits come out last first: 15 is stored as '5', '1' and then copied backwards. The n == 0
    // test makes 0 print as one digit.
    int n = 0;
    for (unsigned value = static_cast<unsigned>(signal); n == 0 || value > 0; value /= 10)
        digits[n++] = static_cast<char>('0' + value % 10);
    while (n > 0 && at + 1 < room) out[at++] = digits[--n];
    if (const char* name = ::sigabbrev_np(signal)) {
        put(" (SIG");
        put(name);
        put(")");
    }
    put("\n");
    return at;
}

// One thread wins the exchange and reports. On failure `none` receives the reporter's id, which
// tells a second fault on the reporting thread, which skips to the default action, from a fault on
// another thread, which waits.
void OnFatalSignal(int signal) {
    const pid_t self = ::gettid();
    pid_t none = 0;
    if (reportingThread.compare_exchange_strong(none, self)) {
        char line[64];
        const auto size = FatalLine(signal, line, sizeof line);
        void* frames[kMaxFrames];
        const int count = ::backtrace(frames, kMaxFrames);
        for (int fd : reportFds) {
            if (fd < 0) continue;
            WriteAll(fd, line, size);
            ::backtrace_symbols_fd(frames, count, fd);
        }
    } else if (none != self) {
        // Another thread is reporting; its default action ends the process.
        for (;;) ::pause();
    }
    // Raised again with the default action (delivered once this handler returns), the signal ends
    // the process with its own status and core. A fault within the report itself gets here too.
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    ::sigaction(signal, &fallback, nullptr);
    ::raise(signal);
}

[[noreturn]] void OnTerminate() {
    std::string text = "terminate called without an exception";
    if (auto current = std::current_exception()) {
        try {
            // Rethrowing is how the exception's type and message are reached from an
            // exception_ptr.
            std::rethrow_exception(current);
        } catch (const std::exception& e) {
            text = std::string("uncaught exception: ") + e.what();
        } catch (...) {
            text = "uncaught exception: unknown exception";
        }
    }
    try {
        // The text is passed as an argument, so braces in an exception's message are not read as
        // placeholders.
        Log::Error("{}", text);
    } catch (...) {
        // Logging itself threw, so the message goes straight to stderr.
        text += "\n";
        WriteAll(STDERR_FILENO, text.data(), text.size());
    }
    // The fatal-signal report follows with the backtrace.
    std::abort();
}

// A stack for the signal handlers of one thread, needed when a fault comes from its normal stack
// being used up: the handler would have no room to run there.
struct AlternateStack {
    AlternateStack() {
        memory = ::mmap(nullptr, kAlternateStackBytes, PROT_READ | PROT_WRITE,
                        MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);
        // The thread then goes without one, and handlers run on its normal stack.
        if (memory == MAP_FAILED) {
            memory = nullptr;
            return;
        }
        stack_t stack{};
        stack.ss_sp = memory;
        stack.ss_size = kAlternateStackBytes;
        ::sigaltstack(&stack, nullptr);
    }
    ~AlternateStack() {
        if (!memory) return;
        stack_t current{};
        // Switched off only if it is still the registered one, and before the memory is unmapped,
        // so that no handler starts on unmapped memory.
        if (::sigaltstack(nullptr, &current) == 0 && current.ss_sp == memory) {
            stack_t off{};
            off.ss_flags = SS_DISABLE;
            ::sigaltstack(&off, nullptr);
        }
        ::munmap(memory, kAlternateStackBytes);
    }
    AlternateStack(const AlternateStack&) = delete;
    AlternateStack& operator=(const AlternateStack&) = delete;

    void* memory = nullptr;
};

// The alternate stack is a per-thread setting; this one is freed when its thread ends.
thread_local std::unique_ptr<AlternateStack> alternateStack;

bool SameFile(int a, int b) {
    struct stat sa {
    }, sb{};
    // If either cannot be examined they count as the same, so a closed stdout is not added to the
    // report.
    if (::fstat(a, &sa) != 0 || ::fstat(b, &sb) != 0) return true;
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

}  // namespace

void ExitSignals::Install() {
    static std::once_flag once;
    std::call_once(once, [] {
        // Non-blocking, so the handler's write cannot hang on a full pipe. It is made before the
        // handlers are installed, as they use it.
        if (::pipe2(stopPipe, O_CLOEXEC | O_NONBLOCK) != 0) stopPipe[0] = stopPipe[1] = -1;
        if (!SameFile(STDOUT_FILENO, STDERR_FILENO)) reportFds[1] = STDOUT_FILENO;
        // backtrace loads its unwinder on first use, which allocates: here, not in the handler.
        void* frame[1];
        ::backtrace(frame, 1);

        struct sigaction stop {};
        stop.sa_handler = OnStopSignal;
        sigemptyset(&stop.sa_mask);
        // System calls that support it resume after a stop signal instead of failing with EINTR.
        stop.sa_flags = SA_RESTART;
        ::sigaction(SIGTERM, &stop, nullptr);
        ::sigaction(SIGINT, &stop, nullptr);

        struct sigaction fatal {};
        fatal.sa_handler = OnFatalSignal;
        sigemptyset(&fatal.sa_mask);
        // Uses the alternate stack on threads that have one.
        fatal.sa_flags = SA_ONSTACK;
        for (int signal : kFatalSignals) ::sigaction(signal, &fatal, nullptr);
        // Covers only the thread calling Install; others call UseAlternateStack themselves.
        UseAlternateStack();
        std::set_terminate(OnTerminate);
    });
}

int ExitSignals::StopSignal() {
    return stopSignal.load();
}

void ExitSignals::UseAlternateStack() {
    if (!alternateStack) alternateStack = std::make_unique<AlternateStack>();
}

// The callback runs on the watcher's own thread, at most once, and the thread ends after it.
StopSignalWatcher::StopSignalWatcher(std::function<void(int)> onStop) {
    if (::pipe2(cancel_, O_CLOEXEC) != 0) cancel_[0] = cancel_[1] = -1;
    thread_ = std::thread([this, onStop = std::move(onStop)] {
        ExitSignals::UseAlternateStack();
        for (;;) {
            // Checked before each wait, so a signal that came before this watcher was made is seen
            // at once. The stop byte is never read, so the pipe stays readable for other watchers.
            if (int signal = ExitSignals::StopSignal()) return onStop(signal);
            // poll ignores a negative descriptor and leaves its revents at 0, so a missing pipe is
            // harmless here.
            pollfd fds[2] = {{stopPipe[0], POLLIN, 0}, {cancel_[0], POLLIN, 0}};
            // Without the pipes the wait looks again now and then instead.
            const int timeout = cancel_[0] >= 0 && stopPipe[0] >= 0 ? -1 : 100;
            if (::poll(fds, 2, timeout) < 0 && errno != EINTR) return;
            // Looked at before the next signal check: when cancel and stop arrive in the same
            // wait, the callback is not called.
            if (fds[1].revents != 0 || cancelled_.load()) return;
        }
    });
}

StopSignalWatcher::~StopSignalWatcher() {
    // Set as well as writing the byte: without a cancel pipe the thread sees the flag after its
    // 100 ms wait.
    cancelled_ = true;
    if (cancel_[1] >= 0) {
        const char byte = 1;
        [[maybe_unused]] auto written = ::write(cancel_[1], &byte, 1);
    }
    // Waits for a running callback to finish. The descriptors are closed only afterwards, as the
    // thread may still be polling them.
    if (thread_.joinable()) thread_.join();
    for (int fd : cancel_)
        if (fd >= 0) ::close(fd);
}

}  // namespace platform::engine
