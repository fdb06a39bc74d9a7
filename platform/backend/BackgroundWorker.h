#pragma once
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace platform::backend {

// Threads that run jobs in the order given (slow work such as password hashing, kept off the
// frame); with one thread each job also ends before the next starts. The destructor finishes the
// queued jobs and joins.
class BackgroundWorker {
  public:
    // `idle`, when given, runs on the thread each time a job leaves the queue empty (one thread).
    explicit BackgroundWorker(std::size_t threads = 1, std::function<void()> idle = {});
    ~BackgroundWorker();
    BackgroundWorker(const BackgroundWorker&) = delete;
    BackgroundWorker& operator=(const BackgroundWorker&) = delete;

    void Run(std::function<void()> job);

  private:
    void Loop();
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> jobs_;
    bool stopping_ = false;
    std::function<void()> idle_;
    std::vector<std::thread> threads_;
};

}  // namespace platform::backend
