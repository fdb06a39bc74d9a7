/*
 * Each thread loops on one shared queue, taking the front job under the mutex and running it
 * unlocked, so Run does not wait for running jobs.
 */
#include "platform/backend/BackgroundWorker.h"

#include <algorithm>

namespace platform::backend {

BackgroundWorker::BackgroundWorker(std::size_t threads, std::function<void()> idle) : idle_(std::move(idle)) {
    // A count of zero still starts one thread; otherwise queued jobs would never run.
    for (std::size_t i = 0; i < std::max<std::size_t>(1, threads); ++i)
        threads_.emplace_back([this] { Loop(); });
}

BackgroundWorker::~BackgroundWorker() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    for (auto& t : threads_) t.join();
}

void BackgroundWorker::Run(std::function<void()> job) {
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));
    }
    wake_.notify_one();
}

void BackgroundWorker::Loop() {
    while (true) {
        std::function<void()> job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            // An empty queue here means stopping, so jobs already queued run first.
            if (jobs_.empty()) return;
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        job();
        if (!idle_) continue;
        bool empty = false;
        {
            // The lock is released before idle_ runs, so idle_ may call Run.
            std::lock_guard lock(mutex_);
            empty = jobs_.empty();
        }
        if (empty) idle_();
    }
}

}  // namespace platform::backend
