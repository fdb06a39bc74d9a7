#pragma once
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
#include "platform/engine/Enum.h"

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

// Why a write was not committed. Refused: by a rule, a quota or its form, and it would be refused
// again. StoreFailed: the store itself could not commit it (unreachable, its transaction lost), so
// nothing of it was kept and the same write may succeed when sent again.
VN_ENUM(WriteFailureKind, std::int32_t, Refused = 0, StoreFailed = 1)

struct WriteFailure {
    WriteFailureKind kind = WriteFailureKind::Refused;
    std::string text;  // as the writer is told

    static WriteFailure Refusal(std::string text) { return {WriteFailureKind::Refused, std::move(text)}; }
    static WriteFailure OfStore(std::string text) { return {WriteFailureKind::StoreFailed, std::move(text)}; }
    // The store could not commit, for the reason `what`.
    static WriteFailure NotCommitted(const std::string& what) {
        return OfStore("database write failed: " + what);
    }
    bool storeFailed() const { return kind == WriteFailureKind::StoreFailed; }
    bool operator==(const WriteFailure&) const = default;
};

// The JSON tree of the records, one row per leaf ("seg/seg/..." -> JSON scalar text), so an empty
// object cannot exist and integers keep all 64 bits. Every update is one transaction: a failure
// or a killed process leaves the old tree or the new one, never a mix. Between BeginGroup and
// CommitGroup the updates share the commit, each undone alone when refused. Statements take bound
// parameters only. Not thread-safe; one store per thread.
class JsonStore {
  public:
    virtual ~JsonStore() = default;

    // The node at `path` (null when absent). Throws on a storage failure, and ReadTooLarge when
    // `maxBytes` (0: no limit) is passed by its keys and values as text.
    virtual Json Read(const DbPath& path, std::size_t maxBytes = 0) = 0;

    // Inside the transaction, after the writes: gets each guarded node as it was before and as it
    // is now; a returned text rolls the whole update back and is the failure.
    using Check =
        std::function<std::optional<std::string>(const DbPath& node, const Json& before, const Json& after)>;

    // `mark`, when given, records its writer's sequence number in the same transaction.
    struct SequenceMark {
        std::string writer;
        std::int64_t seq = 0;
    };
    // Applies the writes in order as one transaction. Returns why not (a refusal of `check` or of
    // the writes' form, or the store's failure), or nullopt when committed (inside a group: when
    // kept for the group's commit). Throws on other failures of the store.
    virtual std::optional<WriteFailure> Apply(const std::vector<DbWrite>& writes,
                                              const std::vector<DbPath>& guarded = {},
                                              const Check& check = {},
                                              const SequenceMark* mark = nullptr) = 0;

    // Opens a group: the updates applied until CommitGroup commit together.
    virtual void BeginGroup() = 0;
    virtual bool grouping() const = 0;
    // Commits the group; nullopt once it is durable, else the store's failure, and none of it is kept.
    virtual std::optional<WriteFailure> CommitGroup() = 0;
    // Transactions committed since the store opened.
    virtual std::uint64_t commitCount() const = 0;
    // Rows the reads have taken from the database since the store opened: what a read costs the
    // process's memory.
    virtual std::uint64_t rowsRead() const = 0;
    // Waits this long before each commit: a slow disk, for tests and benchmarks.
    virtual void SetCommitDelay(std::chrono::microseconds delay) = 0;

    // The highest sequence number applied for `writer` (0 when none), so that a write sent again
    // after a lost acknowledgement is recognised and not applied twice.
    virtual std::int64_t AppliedSequence(const std::string& writer) = 0;

    // The operators' record of balance increases, beside the records: created by EnableAudit,
    // appended to (inside an update's check, so in its transaction) by AppendAudit.
    virtual void EnableAudit() = 0;
    virtual void AppendAudit(const std::string& account, const DbPath& leaf, const Json& before,
                             const Json& after, std::int64_t at) = 0;
};

// Where the records live: a SQLite file, or a PostgreSQL server named by a connection string
// ("postgresql://..." or "postgres://...").
struct StoreLocation {
    std::filesystem::path file;
    std::string url;

    StoreLocation() = default;
    StoreLocation(std::filesystem::path sqliteFile)
        : file(std::move(sqliteFile)) {}  // NOLINT: a file is a location
    static StoreLocation Postgres(std::string connection);

    bool postgres() const { return !url.empty(); }
    // For logs and errors: the file, or the URL with its password masked.
    std::string Describe() const;
};

// True when `text` names a PostgreSQL server rather than a file.
bool IsPostgresUrl(const std::string& text);
// `url` with any password (in the user part or a password= parameter) replaced by "***".
std::string MaskStorePassword(const std::string& url);

// Opens the writer's store; throws StoreOpenError when it cannot be used. `durable`: each commit is
// durable before it returns (a server that acknowledges writes).
std::unique_ptr<JsonStore> OpenJsonStore(const StoreLocation& location, bool durable = false);
// A further connection for reads only, which sees the last commit while the writer goes on.
std::unique_ptr<JsonStore> OpenJsonStoreReader(const StoreLocation& location);

}  // namespace platform::backend
