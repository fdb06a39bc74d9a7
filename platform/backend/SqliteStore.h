#pragma once
#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/backend/JsonStore.h"

namespace platform::backend {

// The JSON tree in SQLite, one row per leaf ("seg/seg/..." -> JSON scalar text), so an empty
// object cannot exist and integers keep all 64 bits. Every update is one transaction: a failure
// or a killed process leaves the old tree or the new one, never a mix. Between BeginGroup and
// CommitGroup the updates share one transaction (and one sync of the log), each inside its own
// savepoint, so a refused one is undone alone. Statements take bound parameters only. Not
// thread-safe; one store per thread or process.
class SqliteStore final : public JsonStore {
  public:
    // Opens or creates the file and checks it; throws StoreOpenError when it cannot be used. `durable`: each
    // commit is on disk before it returns (a server that acknowledges writes).
    explicit SqliteStore(const std::filesystem::path& file, bool durable = false);
    // A second connection to a store another connection writes, for reads only: in WAL mode it
    // reads the last commit while the writer goes on. Throws StoreOpenError.
    static std::unique_ptr<SqliteStore> OpenReader(const std::filesystem::path& file);
    ~SqliteStore() override;
    SqliteStore(const SqliteStore&) = delete;
    SqliteStore& operator=(const SqliteStore&) = delete;

    Json Read(const DbPath& path, std::size_t maxBytes = 0) override;

    std::optional<WriteFailure> Apply(const std::vector<DbWrite>& writes,
                                      const std::vector<DbPath>& guarded = {}, const Check& check = {},
                                      const SequenceMark* mark = nullptr) override;

    void BeginGroup() override;
    bool grouping() const override { return grouping_; }
    std::optional<WriteFailure> CommitGroup() override;
    std::uint64_t commitCount() const override { return commits_; }
    std::uint64_t rowsRead() const override { return rowsRead_; }
    void SetCommitDelay(std::chrono::microseconds delay) override { commitDelay_ = delay; }
    std::int64_t AppliedSequence(const std::string& writer) override;
    void EnableAudit() override;
    void AppendAudit(const std::string& account, const DbPath& leaf, const Json& before, const Json& after,
                     std::int64_t at) override;

    const std::filesystem::path& file() const { return file_; }

  private:
    struct ReaderTag {};
    SqliteStore(const std::filesystem::path& file, ReaderTag);
    void Prepare();
    void DeleteSubtree(const DbPath& path);
    void InsertLeaves(const std::string& prefix, const Json& value);
    Json ReadUnlocked(const DbPath& path, std::size_t maxBytes = 0);
    // The refusal, if any; throws when the store fails.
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
    std::uint64_t rowsRead_ = 0;
    std::chrono::microseconds commitDelay_{0};
};

}  // namespace platform::backend
