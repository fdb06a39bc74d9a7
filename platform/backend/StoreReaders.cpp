/*
 * Shares store reads among a fixed set of threads. Run queues a job under its key and, when the
 * key is idle, gives the key a place in turns_. Loop takes the front key, runs one of its jobs
 * outside the lock and puts the key at the back if more wait. mutex_ guards this shared state,
 * while each connection belongs to one thread.
 */
#include "platform/backend/StoreReaders.h"

#include <memory>
#include <utility>

#include "platform/backend/StoreFile.h"
#include "platform/engine/Log.h"

namespace platform::backend {

StoreReaders::StoreReaders(StoreLocation location, std::size_t threads) : location_(std::move(location)) {
    threads_.reserve(threads);
    for (std::size_t i = 0; i < threads; ++i) threads_.emplace_back([this] { Loop(); });
}

StoreReaders::~StoreReaders() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    for (auto& t : threads_) t.join();
}

void StoreReaders::Run(const std::string& key, Job job) {
    {
        std::lock_guard lock(mutex_);
        auto& queue = queues_[key];
        queue.push_back(std::move(job));
        // Keeps a key in turns_ at most once. While its job runs, a new one only joins the queue,
        // and Loop puts the key back afterwards.
        if (queue.size() == 1 && !running_.count(key)) turns_.push_back(key);
    }
    wake_.notify_one();
}

void StoreReaders::Loop() {
    std::unique_ptr<JsonStore> store;
    std::string openError;
    while (true) {
        std::string key;
        Job job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !turns_.empty(); });
            // Stopping alone does not end a thread while keys wait. Jobs queued behind a running
            // one are not lost either: the thread running it puts the key back and loops again.
            if (turns_.empty()) return;
            key = std::move(turns_.front());
            turns_.pop_front();
            // The entry stays in queues_ even when this job was its last, since the find after the
            // job is used unchecked.
            auto& queue = queues_[key];
            job = std::move(queue.front());
            queue.pop_front();
            running_.insert(key);
        }
        if (!store) {
            // Opened at the first job, and again after a failure, so that a store that comes back
            // is read again.
            try {
                store = OpenJsonStoreReader(location_);
                openError.clear();
            } catch (const std::exception& e) {
                openError = std::string("database unavailable: ") + e.what();
            }
        }
        try {
            job(store.get(), openError);
        } catch (const std::exception& e) {
            engine::Log::Error("backend: a read failed: {}", e.what());
        }
        {
            std::lock_guard lock(mutex_);
            running_.erase(key);
            auto it = queues_.find(key);
            if (it->second.empty())
                queues_.erase(it);
            else
                turns_.push_back(key);
        }
        wake_.notify_one();
    }
}

}  // namespace platform::backend
