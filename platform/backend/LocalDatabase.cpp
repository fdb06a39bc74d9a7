/*
 * Answers reads and writes straight from the database core and hands each outcome to the
 * dispatcher as a finished task. The write calls turn their arguments into a list of DbWrite and
 * meet in Write, which applies it. A listener's state is shared between the map here and the
 * reports waiting in the queue, so a report can still tell that it was detached.
 */
#include "platform/backend/LocalDatabase.h"

namespace platform::backend {

// What a report posted to the queue finds when it runs: taken off by then, it is dropped.
struct LocalDatabase::Listener {
    DbCallback callback;
    bool off = false;
};

LocalDatabase::LocalDatabase(DispatcherPtr dispatcher, std::filesystem::path file, IdentitySource identity)
    : dispatcher_(std::move(dispatcher)), identity_(std::move(identity)), core_(std::move(file)) {}

// Queued reports hold their own reference to the Listener and outlive this object, so the flag is
// what stops them from calling back.
LocalDatabase::~LocalDatabase() {
    for (auto& [id, l] : listeners_) l->off = true;
}

bool LocalDatabase::Open(std::string* error, StoreFault* fault) {
    return core_.Open(error, fault);
}

Task<Snapshot> LocalDatabase::Get(const QuerySpec& query) {
    std::string error;
    auto snapshot = core_.Get(identity_(), query, &error);
    if (!snapshot) return Task<Snapshot>::FromFailure(dispatcher_, {error, {}});
    return Task<Snapshot>::FromResult(dispatcher_, std::move(*snapshot));
}

Task<void> LocalDatabase::Update(const QuerySpec& base, const UpdateMap& values) {
    return UpdateAs(identity_(), base, values);
}

Task<void> LocalDatabase::UpdateAs(const Identity& who, const QuerySpec& base, const UpdateMap& values) {
    std::vector<DbWrite> writes;
    // An error found while preparing ends the call before the core has applied anything.
    if (auto error = DatabaseCore::PrepareUpdate(base, values, writes))
        return Task<void>::FromFailure(dispatcher_, {*error, {}});
    return Write(who, std::move(writes));
}

Task<void> LocalDatabase::Set(const QuerySpec& at, Json value) {
    std::vector<DbWrite> writes;
    if (auto error = DatabaseCore::PrepareSet(at, value, writes))
        return Task<void>::FromFailure(dispatcher_, {*error, {}});
    return Write(identity_(), std::move(writes));
}

Task<void> LocalDatabase::Remove(const QuerySpec& at) {
    std::vector<DbWrite> writes;
    if (auto error = DatabaseCore::PrepareRemove(at, writes))
        return Task<void>::FromFailure(dispatcher_, {*error, {}});
    return Write(identity_(), std::move(writes));
}

Task<void> LocalDatabase::Write(const Identity& who, std::vector<DbWrite> writes) {
    if (auto failure = core_.Apply(who, writes))
        return Task<void>::FromFailure(dispatcher_, {failure->text, {}});
    return Task<void>::FromResult(dispatcher_);
}

ListenerHandle LocalDatabase::Listen(const QuerySpec& query, ListenerKind kind, DbCallback callback) {
    auto listener = std::make_shared<Listener>();
    listener->callback = std::move(callback);
    // The sink captures the dispatcher and the listener but not this object, so a late report
    // touches no member of it. The event is copied because it is used after the sink has returned.
    auto sink = [dispatcher = dispatcher_, listener](const DbEvent& event) {
        dispatcher->Post([listener, event] {
            if (!listener->off) listener->callback(event);
        });
    };
    // The identity source itself is handed over here, where the other calls pass the identity it
    // gives at that moment.
    auto handle = core_.Listen(0, identity_, query, kind, std::move(sink));
    listeners_[handle] = std::move(listener);
    return handle;
}

void LocalDatabase::Off(ListenerHandle handle) {
    core_.Off(handle);
    auto it = listeners_.find(handle);
    if (it == listeners_.end()) return;
    // An event posted before the core let go is still in the queue, and this flag makes it drop.
    it->second->off = true;
    listeners_.erase(it);
}

}  // namespace platform::backend
