#pragma once
#include <functional>
#include <memory>
#include <mutex>

#include "platform/engine/MainThreadQueue.h"

namespace platform::backend {

// Hands work to one world's main-thread queue. Tasks and workers keep it by shared pointer; once
// its owner closes it (the backend is going away with its world), posts are dropped instead of
// reaching a dead queue.
class Dispatcher {
  public:
    explicit Dispatcher(engine::MainThreadQueue& queue) : queue_(&queue) {}

    // Thread-safe. False when the dispatcher was closed and the work was dropped.
    bool Post(std::function<void()> work) {
        std::lock_guard lock(mutex_);
        if (!queue_) return false;
        queue_->Post(std::move(work));
        return true;
    }
    void Close() {
        std::lock_guard lock(mutex_);
        queue_ = nullptr;
    }
    bool open() const {
        std::lock_guard lock(mutex_);
        return queue_ != nullptr;
    }

  private:
    mutable std::mutex mutex_;
    engine::MainThreadQueue* queue_;
};

using DispatcherPtr = std::shared_ptr<Dispatcher>;

}  // namespace platform::backend
