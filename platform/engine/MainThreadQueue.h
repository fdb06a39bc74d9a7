#pragma once
#include <deque>
#include <functional>
#include <mutex>

namespace platform::engine {

// Work posted from any thread, run on the main thread in the order posted, at the start of a frame.
class MainThreadQueue {
  public:
    void Post(std::function<void()> work) {
        std::lock_guard lock(mutex_);
        items_.push_back(std::move(work));
    }

    // Runs what was queued before the call; work posted while draining waits for the next drain,
    // so a task that re-posts itself cannot stall the frame.
    size_t Drain() {
        std::deque<std::function<void()>> batch;
        {
            std::lock_guard lock(mutex_);
            batch.swap(items_);
        }
        for (auto& work : batch) work();
        return batch.size();
    }

    // Drops what is queued without running it.
    void Clear() {
        std::deque<std::function<void()>> dropped;
        {
            std::lock_guard lock(mutex_);
            dropped.swap(items_);
        }
    }

    size_t Pending() const {
        std::lock_guard lock(mutex_);
        return items_.size();
    }

  private:
    mutable std::mutex mutex_;
    std::deque<std::function<void()>> items_;
};

}  // namespace platform::engine
