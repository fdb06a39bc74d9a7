#pragma once
#include <atomic>
#include <functional>
#include <thread>

namespace platform::engine {

// A program never ends without saying why. After Install:
// - SIGTERM and SIGINT only ask for a stop: the program reads StopSignal() (or a StopSignalWatcher
//   tells it) and quits through its normal path.
// - SIGSEGV, SIGABRT, SIGBUS and SIGFPE write "fatal signal N" and a backtrace to stderr (and to
//   stdout, where the log goes, when that is another file), then take their default action, so the
//   exit status and the core stay as they were.
// - An uncaught exception logs its text, then aborts.
class ExitSignals {
  public:
    // Once, first thing in main, before any thread starts and before SDL (which then leaves
    // SIGTERM and SIGINT to us).
    static void Install();
    // The first stop signal that came (SIGTERM or SIGINT); 0 while none did.
    static int StopSignal();
    // The fatal report runs on a stack of the calling thread's own, so that a stack overflow is
    // reported too. Install does it for its thread; a long-lived thread calls it when it starts.
    static void UseAlternateStack();
};

// Calls `onStop` with the signal's number on a thread of its own when SIGTERM or SIGINT comes (at
// once when one came before it was made), for a program whose main thread blocks in an event loop.
// The destructor ends the wait and joins.
class StopSignalWatcher {
  public:
    explicit StopSignalWatcher(std::function<void(int)> onStop);
    ~StopSignalWatcher();
    StopSignalWatcher(const StopSignalWatcher&) = delete;
    StopSignalWatcher& operator=(const StopSignalWatcher&) = delete;

  private:
    int cancel_[2] = {-1, -1};
    std::atomic<bool> cancelled_{false};
    std::thread thread_;
};

}  // namespace platform::engine
