#pragma once
#include <SQLiteCpp/Database.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/backend/JsonTree.h"

namespace platform::backend {

// The writes a remote database has issued and the server has not yet acknowledged, in a SQLite
// file of the data folder: each is committed before the write call returns, so neither a lost
// connection nor a killed app loses it. Sequence numbers grow for as long as the file exists and
// are never reused; the installation id, random, lives in the same file, so the pair names each
// write uniquely for the server. Not thread-safe.
class PendingJournal {
  public:
    struct Entry {
        std::int64_t seq = 0;
        std::string uid;  // the account that issued it; "" for nobody
        Json request;     // the request as it is sent, without its id
    };

    // Opens or creates the file; throws std::exception when it cannot.
    explicit PendingJournal(const std::filesystem::path& file);
    ~PendingJournal();
    PendingJournal(const PendingJournal&) = delete;
    PendingJournal& operator=(const PendingJournal&) = delete;

    const std::string& installation() const { return installation_; }

    // Appends one write in its own transaction; its sequence number.
    std::int64_t Append(const std::string& uid, const Json& request);
    void Remove(std::int64_t seq);
    // `uid`'s entries in sequence order.
    std::vector<Entry> EntriesOf(const std::string& uid);
    std::optional<Entry> Find(std::int64_t seq);
    std::size_t CountOf(const std::string& uid);
    std::size_t Count();

  private:
    std::unique_ptr<SQLite::Database> db_;
    std::string installation_;
};

}  // namespace platform::backend
