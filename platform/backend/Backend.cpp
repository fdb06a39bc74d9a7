/*
 * Builds the backend of one world in one of two shapes, chosen by whether a server address is
 * configured, and points the shared auth_ and database_ interfaces at the parts it built. On the
 * device, CheckAndFixDependencies opens the two stores, sets a damaged one aside and retries
 * others through delayed calls on the world's clock. With a server, StartRemote builds a
 * connection, accounts and a database on top of it, and a frame hook polls them in that order.
 * Remote configuration and analytics are the local ones in both shapes.
 */
#include "platform/backend/Backend.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <stdexcept>
#include <utility>

#include "platform/backend/BackendProtocol.h"
#include "platform/backend/BackendTcpServer.h"
#include "platform/rooms/ServerAddress.h"
#include "platform/rooms/TcpTransport.h"

#include "platform/engine/Log.h"

namespace platform::backend {

using engine::Log;

// A non-empty command line wins over the environment. getenv gives null for an unset variable, and
// a std::string must not be built from null, hence the test. An empty result selects the on-device
// shape.
std::string BackendOptions::ServerFrom(const std::string& commandLine) {
    if (!commandLine.empty()) return commandLine;
    const char* env = std::getenv(kServerEnv);
    return env ? env : "";
}

Backend::Backend(engine::World& world, BackendOptions options)
    : options_(std::move(options)), world_(world), dispatcher_(std::make_shared<Dispatcher>(world.queue())) {
    const auto& data = world.persistentDataPath();
    // This clock reads options_ through the backend's own address, so the parts given it rely on
    // the object staying in place; the class can be neither copied nor moved.
    auto now = [this] { return NowSeconds(); };
    if (!options_.server.empty()) {
        StartRemote(world);
    } else {
        LocalAuthOptions authOptions;
        authOptions.dataDir = data;
        authOptions.nowSeconds = now;
        authOptions.hasher = options_.hasher;
        localAuth_ = LocalAuth::Create(dispatcher_, std::move(authOptions));
        // Held weakly, so the database's identity callback does not keep the accounts alive. When
        // they are gone or nobody is signed in, the database sees Identity::Nobody.
        std::weak_ptr<LocalAuth> weakAuth = localAuth_;
        localDatabase_ =
            std::make_shared<LocalDatabase>(dispatcher_, data / "backend" / "database.sqlite", [weakAuth] {
                auto auth = weakAuth.lock();
                auto user = auth ? auth->CurrentUser() : nullptr;
                return user ? Identity::Account(user->Uid()) : Identity::Nobody();
            });
        auth_ = localAuth_;
        database_ = localDatabase_;
    }
    remoteConfig_ =
        std::make_unique<LocalRemoteConfig>(dispatcher_, data / LocalRemoteConfig::kFileName, now);
    // Analytics counts in milliseconds. With a configured clock the value is whole seconds scaled
    // up, so 1700 becomes 1700000 and events within one second share a time.
    analytics_ = std::make_unique<LocalAnalytics>(data / LocalAnalytics::kFileName, [this] {
        if (options_.nowSeconds) return options_.nowSeconds() * 1000;
        return static_cast<std::int64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                             std::chrono::system_clock::now().time_since_epoch())
                                             .count());
    });
}

// Builds all the server parts even when the address is malformed or the database fails to open, so
// the accessors work either way. The error is kept in remoteError_, which holds back the first
// connection attempt and is reported by CheckAndFixDependencies.
void Backend::StartRemote(engine::World& world) {
    BackendConnectionSettings link;
    link.address = options_.server;
    link.requestsPerSecond = options_.requestsPerSecond;
    // Two seconds' worth of requests, so 40 per second allows a burst of 80. The floor of 1
    // matters at low rates: 0.25 per second would give 0.5, and BackendConnection sends only when
    // it holds a whole token.
    link.requestBurst = std::max(1.0, options_.requestsPerSecond * 2);
    link.clock = [&world] { return world.clock().realtimeSinceStartupAsDouble(); };
    std::string malformed;
    auto address = rooms::ParseServerAddress(options_.server, &malformed);
    // A configured transport is tested first, so with one an address that does not parse is no
    // error.
    if (options_.transport) {
        link.makeTransport = [this, &world] { return options_.transport(world); };
    } else if (!address) {
        remoteError_ =
            "the backend server address " + options_.server + " is not host:port (" + malformed + ")";
        Log::Error("backend: {}", remoteError_);
    } else {
        // Off this machine (or with --tls) the transport speaks TLS and checks the server's
        // certificate: passwords and tokens never cross the network in clear.
        link.makeTransport = [&world]() -> std::unique_ptr<rooms::ClientTransport> {
            rooms::TcpClientSettings tcp;
            // The server pings and the client answers; the room link's own pings are not this
            // protocol's.
            tcp.pingInterval = 1e9;
            tcp.silenceTimeout = 30;
            tcp.maxFrame = wire::kMaxFrame;
            return std::make_unique<rooms::TcpClientTransport>(world.queue(), tcp);
        };
    }
    connection_ = std::make_shared<BackendConnection>(std::move(link));
    RemoteAuthOptions authOptions;
    authOptions.dataDir = world.persistentDataPath();
    authOptions.server = options_.server;
    remoteAuth_ = RemoteAuth::Create(dispatcher_, connection_, std::move(authOptions));
    remoteDatabase_ =
        std::make_shared<RemoteDatabase>(dispatcher_, connection_, remoteAuth_, world.persistentDataPath());
    std::string error;
    // The first error is kept: a malformed address is not overwritten by a later failure to open
    // the database.
    if (!remoteDatabase_->Open(&error) && remoteError_.empty()) remoteError_ = error;
    auth_ = remoteAuth_;
    database_ = remoteDatabase_;
    hook_ = world.AddFrameHook(engine::FramePhase::Dispatch, [this] {
        connection_->Poll();
        remoteAuth_->Poll();
        remoteDatabase_->Poll();
    });
    // After an error the connection stays Idle: its Poll does nothing and its Send returns false
    // until something calls Start.
    if (remoteError_.empty()) connection_->Start();
}

Backend::~Backend() {
    // The hook and the delayed store checks both capture this object, so they are withdrawn before
    // the parts they use go away.
    if (hook_) world_.RemoveFrameHook(hook_);
    for (auto id : storeRetries_) world_.routines().CancelInvoke(id);
    // Nothing may reach the world's queue once its backend is gone.
    dispatcher_->Close();
    remoteDatabase_.reset();
    remoteAuth_.reset();
    connection_.reset();
}

LocalAuth& Backend::localAuth() {
    if (!localAuth_) throw std::logic_error("the on-device accounts exist only without a backend server");
    return *localAuth_;
}

LocalDatabase& Backend::localDatabase() {
    if (!localDatabase_)
        throw std::logic_error("the on-device database exists only without a backend server");
    return *localDatabase_;
}

RemoteAuth& Backend::remoteAuth() {
    if (!remoteAuth_) throw std::logic_error("no backend server is used");
    return *remoteAuth_;
}

RemoteDatabase& Backend::remoteDatabase() {
    if (!remoteDatabase_) throw std::logic_error("no backend server is used");
    return *remoteDatabase_;
}

BackendConnection& Backend::connection() {
    if (!connection_) throw std::logic_error("no backend server is used");
    return *connection_;
}

// On the device there is no connection, and the answer is false.
bool Backend::secureLinkFailed() const {
    return connection_ && connection_->secureLinkFailed();
}

std::int64_t Backend::NowSeconds() const {
    if (options_.nowSeconds) return options_.nowSeconds();
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Available with a server means only that StartRemote recorded no error, not that the server has
// answered. On the device the task may complete later, because CheckLocalStores carries a copy of
// the source from one attempt to the next.
Task<DependencyStatus> Backend::CheckAndFixDependencies() {
    TaskSource<DependencyStatus> source(dispatcher_);
    if (onDevice()) {
        CheckLocalStores(source, kStoreRetries, kStoreRetryDelay);
    } else if (!remoteError_.empty()) {
        engine::Log::Error("backend: dependencies unavailable: {}", remoteError_);
        source.Complete(DependencyStatus::UnavailableOther);
    } else {
        source.Complete(DependencyStatus::Available);
    }
    return source.task();
}

// Makes one attempt and schedules the next. Starting with 4 retries and 0.5 s, the waits are 0.5,
// 1, 2 and 4 s, so a store that stays shut is tried five times over 7.5 s before the task
// completes as UnavailableOther.
void Backend::CheckLocalStores(TaskSource<DependencyStatus> source, int retriesLeft, float delay) {
    std::string error;
    if (OpenLocalStores(&error) == StoreFault::None) return source.Complete(DependencyStatus::Available);
    if (retriesLeft <= 0) {
        engine::Log::Error("backend: dependencies unavailable: {}", error);
        return source.Complete(DependencyStatus::UnavailableOther);
    }
    engine::Log::Warning("backend: a store cannot be opened yet, trying again in {} s: {}", delay, error);
    // The callback must know its own id to strike it from storeRetries_, but the id exists only
    // once Invoke has returned. The shared cell lets the lambda, already built, see the value
    // written afterwards.
    auto id = std::make_shared<std::uint64_t>(0);
    *id = world_.routines().Invoke(
        nullptr,
        [this, source, retriesLeft, delay, id] {
            std::erase(storeRetries_, *id);
            CheckLocalStores(source, retriesLeft - 1, delay * 2);
        },
        delay);
    storeRetries_.push_back(*id);
}

// Needs the on-device parts. Accounts come before the database, and the first store that cannot be
// used ends the pass. A retry starts the list again, so Open is also called on a store that opened
// the time before.
StoreFault Backend::OpenLocalStores(std::string* error) {
    struct Store {
        std::function<bool(std::string*, StoreFault*)> open;
        std::filesystem::path file;
    };
    const Store stores[] = {
        {[this](std::string* e, StoreFault* f) { return localAuth_->Open(e, f); },
         localAuth_->accountsFile()},
        {[this](std::string* e, StoreFault* f) { return localDatabase_->Open(e, f); },
         localDatabase_->file()},
    };
    for (const auto& store : stores) {
        StoreFault fault = StoreFault::None;
        if (store.open(error, &fault)) continue;
        // Only damage leads to a replacement. With another fault the file stays where it is and
        // the caller decides whether to try again.
        if (fault != StoreFault::Damaged) return fault;
        // Kept for whoever can still read something from it, never deleted or written over.
        auto aside = MoveStoreAside(store.file);
        if (!aside) {
            if (error) *error = "the damaged store " + store.file.string() + " cannot be set aside";
            return StoreFault::Unavailable;
        }
        engine::Log::Warning("backend: the damaged store {} was set aside as {}; a new one begins",
                             store.file.filename().string(), aside->filename().string());
        // Set before the new store is opened, so the notice stands even if that second opening
        // fails.
        damageNotice_ = true;
        // A new store that also reads as damaged is reported as Unavailable, so one pass sets each
        // file aside at most once.
        if (!store.open(error, &fault)) return fault == StoreFault::Damaged ? StoreFault::Unavailable : fault;
    }
    return StoreFault::None;
}

// Reading clears the flag, so a second call gives false until another store is set aside.
bool Backend::TakeDamageNotice() {
    return std::exchange(damageNotice_, false);
}

}  // namespace platform::backend
