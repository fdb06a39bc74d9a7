#pragma once
#include <cstdint>
#include <functional>
#include <memory>

#include "platform/backend/Analytics.h"
#include "platform/backend/Auth.h"
#include "platform/backend/Database.h"
#include "platform/backend/LocalAuth.h"
#include "platform/backend/LocalDatabase.h"
#include "platform/backend/RemoteConfig.h"
#include "platform/engine/Enum.h"
#include "platform/engine/World.h"

namespace platform::backend {

VN_ENUM(DependencyStatus, std::int32_t, Available = 0, UnavailableDisabled = 1, UnavailableInvalid = 2,
        UnavailableMissing = 3, UnavailablePermission = 4, UnavailableUpdateRequired = 5,
        UnavailableUpdating = 6, UnavailableOther = 7)

struct BackendOptions {
    std::function<std::int64_t()> nowSeconds;  // unix seconds; empty: the system clock
    std::shared_ptr<PasswordHasher> hasher;    // empty: argon2id at interactive strength
};

// The cloud backend of one world: authentication, the realtime database, remote configuration and
// analytics. This is the on-device default, keeping everything in the world's data folder:
//   backend/database.sqlite, backend/accounts.sqlite, backend/session.json, outbox/,
//   remote_config.json, analytics.log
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

    // The on-device parts, for developer switches and tools.
    LocalAuth& localAuth() { return *auth_; }
    LocalDatabase& localDatabase() { return *database_; }

    // Checks that the stores can be used: available, or unavailable (other) with the reason logged.
    Task<DependencyStatus> CheckAndFixDependencies();

    const DispatcherPtr& dispatcher() const { return dispatcher_; }

  private:
    std::int64_t NowSeconds() const;
    BackendOptions options_;
    DispatcherPtr dispatcher_;
    std::shared_ptr<LocalAuth> auth_;
    std::shared_ptr<LocalDatabase> database_;
    std::unique_ptr<LocalRemoteConfig> remoteConfig_;
    std::unique_ptr<LocalAnalytics> analytics_;
};

}  // namespace platform::backend
