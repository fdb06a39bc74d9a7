#pragma once
#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/backend/DbPath.h"
#include "platform/backend/JsonTree.h"

namespace platform::backend {

// A read refused because the node holds more than the reader allows.
class ReadTooLarge : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// One write of an update: the subtree at `path` becomes `value` (normalized; null removes it).
struct DbWrite {
    DbPath path;
    Json value;
};

// The JSON tree in SQLite, one row per leaf ("seg/seg/..." -> JSON scalar text), so an empty
// object cannot exist and integers keep all 64 bits. Every update is one transaction: a failure
// or a killed process leaves the old tree or the new one, never a mix. Between BeginGroup and
// CommitGroup the updates share one transaction (and one sync of the log), each inside its own
// savepoint, so a refused one is undone alone. Statements take bound parameters only. Not
// thread-safe; one store per thread or process.
class JsonStore {
  public:
    // Opens or creates the file and checks it; throws StoreOpenError when it cannot be used. `durable`: each
    // commit is on disk before it returns (a server that acknowledges writes).
    explicit JsonStore(const std::filesystem::path& file, bool durable = false);
    // A second connection to a store another connection writes, for reads only: in WAL mode it
    // reads the last commit while the writer goes on. Throws StoreOpenError.
    static std::unique_ptr<JsonStore> OpenReader(const std::filesystem::path& file);
    ~JsonStore();
    JsonStore(const JsonStore&) = delete;
    JsonStore& operator=(const JsonStore&) = delete;

    // The node at `path` (null when absent). Throws SQLite::Exception on a storage failure, and
    // ReadTooLarge when `maxBytes` (0: no limit) is passed by its keys and values as text.
    Json Read(const DbPath& path, std::size_t maxBytes = 0);

    // Inside the transaction, after the writes: gets each guarded node as it was before and as it
    // is now; a returned text rolls the whole update back and is the failure.
    using Check =
        std::function<std::optional<std::string>(const DbPath& node, const Json& before, const Json& after)>;

    // Applies the writes in order as one transaction. Returns the failure text, or nullopt when
    // committed (inside a group: when kept for the group's commit).
    // `mark`, when given, records its writer's sequence number in the same transaction.
    struct SequenceMark {
        std::string writer;
        std::int64_t seq = 0;
    };
    std::optional<std::string> Apply(const std::vector<DbWrite>& writes,
                                     const std::vector<DbPath>& guarded = {}, const Check& check = {},
                                     const SequenceMark* mark = nullptr);

    // Opens a group: the updates applied until CommitGroup commit together.
    void BeginGroup();
    bool grouping() const { return grouping_; }
    // Commits the group; nullopt once it is on disk, else the failure, and none of it is kept.
    std::optional<std::string> CommitGroup();
    // Transactions committed since the store opened (each one sync of the log when durable).
    std::uint64_t commitCount() const { return commits_; }
    // Waits this long before each commit: a slow disk, for tests and benchmarks.
    void SetCommitDelay(std::chrono::microseconds delay) { commitDelay_ = delay; }

    // The highest sequence number applied for `writer` (0 when none), so that a write sent again
    // after a lost acknowledgement is recognised and not applied twice.
    std::int64_t AppliedSequence(const std::string& writer);

    // The operators' record of balance increases, in this file: created by EnableAudit, appended
    // to (inside an update's check, so in its transaction) by AppendAudit.
    void EnableAudit();
    void AppendAudit(const std::string& account, const DbPath& leaf, const Json& before, const Json& after,
                     std::int64_t at);

    const std::filesystem::path& file() const { return file_; }

  private:
    struct ReaderTag {};
    JsonStore(const std::filesystem::path& file, ReaderTag);
    void Prepare();
    void DeleteSubtree(const DbPath& path);
    void InsertLeaves(const std::string& prefix, const Json& value);
    Json ReadUnlocked(const DbPath& path, std::size_t maxBytes = 0);
    std::optional<std::string> ApplyWrites(const std::vector<DbWrite>& writes,
                                           const std::vector<DbPath>& guarded, const Check& check,
                                           const SequenceMark* mark);
    void Commit(const char* statement);

    std::filesystem::path file_;
    std::unique_ptr<SQLite::Database> db_;
    std::unique_ptr<SQLite::Statement> selectExact_, selectRange_, selectAll_, deleteExact_, deleteRange_,
        insert_;
    bool reader_ = false;
    bool grouping_ = false;
    bool groupBroken_ = false;  // SQLite ended the group's transaction on an error
    std::uint64_t commits_ = 0;
    std::chrono::microseconds commitDelay_{0};
};

}  // namespace platform::backend
