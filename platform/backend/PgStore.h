#pragma once
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <pqxx/pqxx>

#include "platform/backend/JsonStore.h"

namespace platform::backend {

// A server that does not answer is an error within seconds, not at the system's TCP timeout.
std::string WithConnectTimeout(const std::string& url);

// The JSON tree on a PostgreSQL server, in the rows the SQLite store keeps (table node: one row per
// leaf; applied; audit), so that several backend processes can share one database. Each update
// runs at READ COMMITTED under transaction-scoped advisory locks: exclusive on every written path
// and guarded node, shared on their ancestors, so two updates of one subtree, from any process,
// run one after the other and the guarded checks see what they guard. A transaction that waits for
// a lock holds none taken out of order, so processes never deadlock: inside a group, an update
// whose locks are not free at once commits the group so far and waits in a transaction of its
// own. A serialization failure or a lost connection is retried for a lone update and fails a
// group; nothing is reported as committed that was not. The round trips do not grow with the paths
// written: an update reads its guarded nodes in one statement (none it already read in this
// transaction), its check runs on the rows its writes leave, and the writes of the transaction go
// in one statement before its next read or its commit. Not thread-safe; one store per thread.
class PgStore final : public JsonStore {
  public:
    // Connects and creates the tables when missing; throws StoreOpenError when it cannot.
    PgStore(std::string url, bool durable, bool reader = false);
    ~PgStore() override;
    PgStore(const PgStore&) = delete;
    PgStore& operator=(const PgStore&) = delete;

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

  private:
    void Connect();
    // The tables and the server-side functions, made by the first process to open the database.
    void CreateSchema();
    void Drop();
    pqxx::transaction_base& Tx();
    Json ReadIn(pqxx::transaction_base& tx, const DbPath& path, std::size_t maxBytes);
    // The refusal, if any; throws when the store fails.
    std::optional<std::string> ApplyWrites(pqxx::transaction_base& tx, const std::vector<DbWrite>& writes,
                                           const std::vector<DbPath>& guarded, const Check& check,
                                           const SequenceMark* mark);
    // The locks an update needs: key -> exclusive.
    static std::map<std::int64_t, bool> LocksOf(const std::vector<DbWrite>& writes,
                                                const std::vector<DbPath>& guarded);
    void LockWaiting(const std::map<std::int64_t, bool>& locks);
    bool LockAtOnce(const std::map<std::int64_t, bool>& locks);
    void Begin();
    void CommitOpen();
    std::string Masked(const std::string& text) const;

    std::string url_;
    bool durable_;
    bool reader_;
    bool audit_ = false;
    std::unique_ptr<pqxx::connection> conn_;
    struct Open;
    std::unique_ptr<Open> open_;         // the transaction in progress
    std::map<std::int64_t, bool> held_;  // its locks
    // The rows of the nodes its updates guard (node -> path -> value text), as it leaves them.
    std::map<std::string, std::map<std::string, std::string>> known_;
    pqxx::transaction_base* current_ = nullptr;  // where the statements of the update in progress go
    struct Audit {
        std::string account, leaf, before, after;
        std::int64_t at = 0;
    };
    std::vector<Audit> audits_;  // of the update in progress, written with it
    std::uint64_t rowsRead_ = 0;
    struct Pending;
    std::unique_ptr<Pending> pending_;
    void Flush();
    bool grouping_ = false;
    bool groupBroken_ = false;
    std::uint64_t commits_ = 0;
    std::chrono::microseconds commitDelay_{0};
};

}  // namespace platform::backend
