#pragma once
#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/backend/DbPath.h"
#include "platform/backend/JsonTree.h"

namespace platform::backend {

// One write of an update: the subtree at `path` becomes `value` (normalized; null removes it).
struct DbWrite {
    DbPath path;
    Json value;
};

// The JSON tree in SQLite, one row per leaf ("seg/seg/..." -> JSON scalar text), so an empty
// object cannot exist and integers keep all 64 bits. Every update is one transaction: a failure
// or a killed process leaves the old tree or the new one, never a mix. Statements take bound
// parameters only. Not thread-safe; one store per thread or process.
class JsonStore {
  public:
    // Opens or creates the file and checks it; throws StoreOpenError when it cannot be used. `durable`: each
    // commit is on disk before it returns (a server that acknowledges writes).
    explicit JsonStore(const std::filesystem::path& file, bool durable = false);
    ~JsonStore();
    JsonStore(const JsonStore&) = delete;
    JsonStore& operator=(const JsonStore&) = delete;

    // The node at `path` (null when absent). Throws SQLite::Exception on a storage failure.
    Json Read(const DbPath& path);

    // Inside the transaction, after the writes: gets each guarded node as it was before and as it
    // is now; a returned text rolls the whole update back and is the failure.
    using Check =
        std::function<std::optional<std::string>(const DbPath& node, const Json& before, const Json& after)>;

    // Applies the writes in order as one transaction. Returns the failure text, or nullopt when
    // committed.
    // `mark`, when given, records its writer's sequence number in the same transaction.
    struct SequenceMark {
        std::string writer;
        std::int64_t seq = 0;
    };
    std::optional<std::string> Apply(const std::vector<DbWrite>& writes,
                                     const std::vector<DbPath>& guarded = {}, const Check& check = {},
                                     const SequenceMark* mark = nullptr);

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
    void DeleteSubtree(const DbPath& path);
    void InsertLeaves(const std::string& prefix, const Json& value);
    Json ReadUnlocked(const DbPath& path);

    std::filesystem::path file_;
    std::unique_ptr<SQLite::Database> db_;
    std::unique_ptr<SQLite::Statement> selectExact_, selectRange_, selectAll_, deleteExact_, deleteRange_,
        insert_;
};

}  // namespace platform::backend
