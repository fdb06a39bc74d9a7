#pragma once
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "platform/backend/BackendConnection.h"
#include "platform/backend/Database.h"
#include "platform/backend/JsonStore.h"
#include "platform/backend/PendingJournal.h"
#include "platform/backend/RemoteAuth.h"

namespace platform::backend {

// The database kept by a backend server. Writes never wait: each goes to the journal
// (backend/pending.sqlite) before the call returns and is sent, in order, on a link signed in as
// the account that issued it; its task completes on the server's acknowledgement and fails on a
// refusal. Reads wait for the link (at most the auth's request wait) and keep no cache. Listeners
// are attached again after a reconnect and report only what changed meanwhile. Main thread only.
class RemoteDatabase : public Database {
  public:
    static constexpr const char* kJournalFile = "pending.sqlite";

    RemoteDatabase(DispatcherPtr dispatcher, std::shared_ptr<BackendConnection> connection,
                   std::shared_ptr<RemoteAuth> auth, std::filesystem::path dataDir);
    ~RemoteDatabase() override;

    // Opens the journal and hooks into the link; false (with the reason) when the journal cannot be
    // opened, and every write then fails.
    bool Open(std::string* error = nullptr);

    // The link as a whole: off until GoOnline; writes keep going to the journal meanwhile.
    void GoOnline() override { connection_->Start(); }
    void GoOffline() override { connection_->Stop(); }

    Task<Snapshot> Get(const QuerySpec& query) override;
    Task<void> Update(const QuerySpec& base, const UpdateMap& values) override;
    Task<void> Set(const QuerySpec& at, Json value) override;
    Task<void> Remove(const QuerySpec& at) override;
    void KeepSynced(const QuerySpec&, bool) override {}
    ListenerHandle Listen(const QuerySpec& query, ListenerKind kind, DbCallback callback) override;
    void Off(ListenerHandle handle) override;

    // Once a frame: sends again what the server asked to slow down.
    void Poll();
    // Writes issued and not yet acknowledged, of every account.
    std::size_t pendingCount();
    const std::string& installation() const;

  private:
    struct Listener;
    Task<void> Journal(const std::vector<DbWrite>& check, const std::string& op, Json request,
                       const std::optional<std::string>& invalid);
    void SendQueued(const std::string& uid);
    void Reattach();
    void Attach(const std::shared_ptr<Listener>& listener);
    void OnEvent(ListenerHandle serverHandle, const Json& body);
    void Report(const std::shared_ptr<Listener>& listener, DbEvent event);
    void Undeliverable(const std::string& uid);
    void LinkLost();

    DispatcherPtr dispatcher_;
    std::shared_ptr<BackendConnection> connection_;
    std::shared_ptr<RemoteAuth> auth_;
    std::filesystem::path file_;
    std::unique_ptr<PendingJournal> journal_;
    std::string openError_;
    std::map<std::int64_t, TaskSource<void>> waiting_;  // tasks of this run's writes, by sequence
    std::set<std::int64_t> inFlight_;
    std::map<ListenerHandle, std::shared_ptr<Listener>> listeners_;
    std::map<ListenerHandle, ListenerHandle> byServerHandle_;
    ListenerHandle nextHandle_ = 1;
    double retryAt_ = 0;  // the server asked to slow down: writes wait until then
    // Writes the server's store could not take: tries so far, and the wait before the next round.
    static constexpr int kMaxUnavailableTries = 30;
    static constexpr double kMaxUnavailableWait = 60;
    std::map<std::int64_t, int> unavailableTries_;
    double unavailableWait_ = 1;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace platform::backend
