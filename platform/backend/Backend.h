#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/backend/Analytics.h"
#include "platform/backend/Auth.h"
#include "platform/backend/Database.h"
#include "platform/backend/LocalAuth.h"
#include "platform/backend/LocalDatabase.h"
#include "platform/backend/RemoteAuth.h"
#include "platform/backend/RemoteConfig.h"
#include "platform/backend/RemoteDatabase.h"
#include "platform/backend/StoreFile.h"
#include "platform/engine/Enum.h"
#include "platform/engine/World.h"
#include "platform/rooms/ClientTransport.h"

namespace platform::backend {

VN_ENUM(DependencyStatus, std::int32_t, Available = 0, UnavailableDisabled = 1, UnavailableInvalid = 2,
        UnavailableMissing = 3, UnavailablePermission = 4, UnavailableUpdateRequired = 5,
        UnavailableUpdating = 6, UnavailableOther = 7)

struct BackendOptions {
    std::function<std::int64_t()> nowSeconds;  // unix seconds; empty: the system clock
    std::shared_ptr<PasswordHasher> hasher;    // empty: argon2id at interactive strength
    // "host:port" of a backend server; empty keeps everything on the device.
    std::string server;
    // The link to the server; empty: TCP, which is plain and so allowed only to a loopback address.
    std::function<std::unique_ptr<rooms::ClientTransport>(engine::World&)> transport;
    double requestsPerSecond = 40;  // the pace of requests to the server

    // The server of the app's command line (--backend), else of $TRUCO_BACKEND, else none.
    static constexpr const char* kServerEnv = "TRUCO_BACKEND";
    static std::string ServerFrom(const std::string& commandLine);
};

// The cloud backend of one world: authentication, the realtime database, remote configuration and
// analytics. On the device (the default) it keeps everything in the world's data folder:
//   backend/database.sqlite, backend/accounts.sqlite, backend/session.json, outbox/,
//   remote_config.json, analytics.log
// With a server, accounts and the database live there; the data folder keeps the session
// (backend/session.json) and the writes not yet delivered (backend/pending.sqlite).
class Backend {
  public:
    // The value of the dependency status before the check has answered.
    static constexpr DependencyStatus kInitialDependencyStatus = DependencyStatus::UnavailableOther;

    explicit Backend(engine::World& world, BackendOptions options = {});
    ~Backend();
    Backend(const Backend&) = delete;
    Backend& operator=(const Backend&) = delete;

    // The world's backend, created on first use.
    static Backend& Of(engine::World& world) { return world.Service<Backend>(); }

    Auth& auth() { return *auth_; }
    Database& database() { return *database_; }
    RemoteConfig& remoteConfig() { return *remoteConfig_; }
    Analytics& analytics() { return *analytics_; }

    // True without a server.
    bool onDevice() const { return localAuth_ != nullptr; }
    // The on-device parts, for developer switches and tools; only on the device (std::logic_error
    // otherwise).
    LocalAuth& localAuth();
    LocalDatabase& localDatabase();
    // The server's parts; only with a server (std::logic_error otherwise).
    RemoteAuth& remoteAuth();
    RemoteDatabase& remoteDatabase();
    BackendConnection& connection();
    // The server's link could not be made secure at its last attempt (what the player is told).
    bool secureLinkFailed() const;

    // Checks that the stores can be used and mends what it can: available, or unavailable (other)
    // with the reason logged. On the device a damaged store is set aside and a new one begun; a store
    // that cannot be opened for the moment (held by another connection, not readable) is never
    // replaced but tried again, kStoreRetries times with a doubling delay on the game clock.
    Task<DependencyStatus> CheckAndFixDependencies();
    static constexpr int kStoreRetries = 4;
    static constexpr float kStoreRetryDelay = 0.5f;

    // Damaged stores were set aside and new ones begun, and the player has not been told yet;
    // TakeDamageNotice answers the same and marks him told.
    bool damageNoticePending() const { return damageNotice_; }
    bool TakeDamageNotice();

    const DispatcherPtr& dispatcher() const { return dispatcher_; }

  private:
    std::int64_t NowSeconds() const;
    void StartRemote(engine::World& world);
    void CheckLocalStores(TaskSource<DependencyStatus> source, int retriesLeft, float delay);
    // Opens the on-device stores, setting a damaged one aside for a new one.
    StoreFault OpenLocalStores(std::string* error);
    BackendOptions options_;
    engine::World& world_;
    DispatcherPtr dispatcher_;
    std::shared_ptr<Auth> auth_;
    std::shared_ptr<Database> database_;
    std::shared_ptr<LocalAuth> localAuth_;
    std::shared_ptr<LocalDatabase> localDatabase_;
    std::shared_ptr<BackendConnection> connection_;
    std::shared_ptr<RemoteAuth> remoteAuth_;
    std::shared_ptr<RemoteDatabase> remoteDatabase_;
    std::string remoteError_;  // why the server cannot be used
    engine::World::HookId hook_ = 0;
    std::vector<std::uint64_t> storeRetries_;  // delayed calls on the world's clock
    bool damageNotice_ = false;
    std::unique_ptr<LocalRemoteConfig> remoteConfig_;
    std::unique_ptr<LocalAnalytics> analytics_;
};

}  // namespace platform::backend
