#pragma once
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/backend/AccessRules.h"
#include "platform/backend/Database.h"
#include "platform/backend/DatabaseCore.h"

namespace platform::backend {

// The on-device database: the database core over the SQLite file in the data folder, asked as the
// signed-in account. Writes apply at once; their completions and every listener report go through
// the dispatcher.
class LocalDatabase : public Database {
  public:
    using IdentitySource = std::function<Identity()>;

    LocalDatabase(DispatcherPtr dispatcher, std::filesystem::path file, IdentitySource identity);
    ~LocalDatabase() override;

    Task<Snapshot> Get(const QuerySpec& query) override;
    Task<void> Update(const QuerySpec& base, const UpdateMap& values) override;
    Task<void> Set(const QuerySpec& at, Json value) override;
    Task<void> Remove(const QuerySpec& at) override;
    void KeepSynced(const QuerySpec&, bool) override {}
    ListenerHandle Listen(const QuerySpec& query, ListenerKind kind, DbCallback callback) override;
    void Off(ListenerHandle handle) override;

    // An update as someone else than the signed-in account (the operators' tools, tests).
    Task<void> UpdateAs(const Identity& who, const QuerySpec& base, const UpdateMap& values);

    // Opens the store if needed; false (with the reason and the kind of fault) when it cannot be
    // opened.
    bool Open(std::string* error = nullptr, StoreFault* fault = nullptr);
    const std::filesystem::path& file() const { return core_.location().file; }

  private:
    struct Listener;
    Task<void> Write(const Identity& who, std::vector<DbWrite> writes);

    DispatcherPtr dispatcher_;
    IdentitySource identity_;
    DatabaseCore core_;
    std::map<ListenerHandle, std::shared_ptr<Listener>> listeners_;
};

}  // namespace platform::backend
