#pragma once
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/backend/AccessRules.h"
#include "platform/backend/Database.h"
#include "platform/backend/JsonStore.h"

namespace platform::backend {

// The on-device database: the JSON tree in SQLite in the data folder, the access rules of the
// signed-in account, and listeners matched by path after each commit. Writes apply at once;
// their completions and every listener report go through the dispatcher.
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

    // Opens the store if needed; false (with the reason) when it cannot be opened.
    bool Open(std::string* error = nullptr);

  private:
    struct Listener;
    Task<void> Write(const Identity& who, std::vector<DbWrite> writes);
    std::optional<std::string> Prepare(const QuerySpec& base, const UpdateMap& values,
                                       std::vector<DbWrite>& out);
    void Notify(const std::vector<DbWrite>& writes);
    void Refresh(const std::shared_ptr<Listener>& listener, bool initial);
    void Deliver(const std::shared_ptr<Listener>& listener, DbEvent event);
    std::optional<Json> ReadNode(const DbPath& path, std::string* error);

    DispatcherPtr dispatcher_;
    std::filesystem::path file_;
    IdentitySource identity_;
    std::unique_ptr<JsonStore> store_;
    std::string openError_;
    std::map<ListenerHandle, std::shared_ptr<Listener>> listeners_;
    ListenerHandle nextHandle_ = 1;
};

}  // namespace platform::backend
