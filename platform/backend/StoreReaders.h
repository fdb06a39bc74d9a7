#pragma once
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/backend/JsonStore.h"

namespace platform::backend {

// A few threads that read the store beside its one writer, each on its own read-only connection
// (SQLite's WAL, or the database server, lets them read the last commit while the writer goes on), so that
// large reads of one account do not hold up the others'. Jobs queue per key (an account) and the keys take
// turns; one key's jobs run one at a time, so a key never holds more than one reader.
class StoreReaders {
  public:
    // `store` is the thread's connection, or null with the reason when it cannot be opened.
    using Job = std::function<void(JsonStore* store, const std::string& openError)>;

    StoreReaders(StoreLocation location, std::size_t threads);
    // Finishes the queued jobs, then joins.
    ~StoreReaders();
    StoreReaders(const StoreReaders&) = delete;
    StoreReaders& operator=(const StoreReaders&) = delete;

    void Run(const std::string& key, Job job);

  private:
    void Loop();

    StoreLocation location_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::map<std::string, std::deque<Job>> queues_;
    std::deque<std::string> turns_;  // keys with a job waiting and none running
    std::set<std::string> running_;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

}  // namespace platform::backend
