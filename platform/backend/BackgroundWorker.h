#pragma once
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace platform::backend {

// One thread that runs jobs in the order given (slow work such as password hashing, kept off the
// frame). The destructor finishes the queued jobs and joins.
class BackgroundWorker {
  public:
    // `idle`, when given, runs on the thread each time a job leaves the queue empty.
    explicit BackgroundWorker(std::function<void()> idle = {});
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
    std::thread thread_;
};

}  // namespace platform::backend
