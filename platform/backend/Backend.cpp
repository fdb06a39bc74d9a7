#include "platform/backend/Backend.h"

#include <chrono>

#include "platform/engine/Log.h"

namespace platform::backend {

Backend::Backend(engine::World& world, BackendOptions options)
    : options_(std::move(options)), dispatcher_(std::make_shared<Dispatcher>(world.queue())) {
    const auto& data = world.persistentDataPath();
    auto now = [this] { return NowSeconds(); };
    LocalAuthOptions authOptions;
    authOptions.dataDir = data;
    authOptions.nowSeconds = now;
    authOptions.hasher = options_.hasher;
    auth_ = LocalAuth::Create(dispatcher_, std::move(authOptions));
    std::weak_ptr<LocalAuth> weakAuth = auth_;
    database_ =
        std::make_shared<LocalDatabase>(dispatcher_, data / "backend" / "database.sqlite", [weakAuth] {
            auto auth = weakAuth.lock();
            auto user = auth ? auth->CurrentUser() : nullptr;
            return user ? Identity::Account(user->Uid()) : Identity::Nobody();
        });
    remoteConfig_ =
        std::make_unique<LocalRemoteConfig>(dispatcher_, data / LocalRemoteConfig::kFileName, now);
    analytics_ = std::make_unique<LocalAnalytics>(data / LocalAnalytics::kFileName, [this] {
        if (options_.nowSeconds) return options_.nowSeconds() * 1000;
        return static_cast<std::int64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                             std::chrono::system_clock::now().time_since_epoch())
                                             .count());
    });
}

Backend::~Backend() {
    // Nothing may reach the world's queue once its backend is gone.
    dispatcher_->Close();
}

std::int64_t Backend::NowSeconds() const {
    if (options_.nowSeconds) return options_.nowSeconds();
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

Task<DependencyStatus> Backend::CheckAndFixDependencies() {
    std::string error;
    DependencyStatus status = DependencyStatus::Available;
    if (!auth_->available(&error) || !database_->Open(&error)) {
        engine::Log::Error("backend: dependencies unavailable: {}", error);
        status = DependencyStatus::UnavailableOther;
    }
    return Task<DependencyStatus>::FromResult(dispatcher_, status);
}

}  // namespace platform::backend
