#include "platform/backend/LocalDatabase.h"

#include <algorithm>

#include "platform/backend/QueryEval.h"
#include "platform/engine/Log.h"
#include "platform/engine/Paths.h"

namespace platform::backend {

struct LocalDatabase::Listener {
    ListenerHandle id;
    QuerySpec query;
    ListenerKind kind;
    DbCallback callback;
    bool off = false;
    Json lastValue;                  // value listeners: the last value reported
    std::vector<std::string> keys;   // child listeners: children in range
    Json children = Json::object();  // and their last values
};

LocalDatabase::LocalDatabase(DispatcherPtr dispatcher, std::filesystem::path file, IdentitySource identity)
    : dispatcher_(std::move(dispatcher)), file_(std::move(file)), identity_(std::move(identity)) {}

LocalDatabase::~LocalDatabase() {
    for (auto& [id, l] : listeners_) l->off = true;
}

bool LocalDatabase::Open(std::string* error) {
    if (!store_) {
        try {
            engine::Paths::EnsureDirectory(file_.parent_path());
            store_ = std::make_unique<JsonStore>(file_);
            openError_.clear();
        } catch (const std::exception& e) {
            openError_ = std::string("database unavailable: ") + e.what();
            engine::Log::Error("backend: {}", openError_);
        }
    }
    if (!store_ && error) *error = openError_;
    return store_ != nullptr;
}

std::optional<Json> LocalDatabase::ReadNode(const DbPath& path, std::string* error) {
    if (!Open(error)) return std::nullopt;
    try {
        return store_->Read(path);
    } catch (const std::exception& e) {
        *error = std::string("database read failed: ") + e.what();
        engine::Log::Error("backend: {}", *error);
        return std::nullopt;
    }
}

Task<Snapshot> LocalDatabase::Get(const QuerySpec& query) {
    if (!query.pathError.empty()) return Task<Snapshot>::FromFailure(dispatcher_, {query.pathError, {}});
    if (!AccessRules::CanRead(identity_(), query.path))
        return Task<Snapshot>::FromFailure(dispatcher_, {AccessRules::kDenied, {}});
    std::string error;
    auto node = ReadNode(query.path, &error);
    if (!node) return Task<Snapshot>::FromFailure(dispatcher_, {error, {}});
    return Task<Snapshot>::FromResult(dispatcher_, MakeSnapshot(query, *node));
}

std::optional<std::string> LocalDatabase::Prepare(const QuerySpec& base, const UpdateMap& values,
                                                  std::vector<DbWrite>& out) {
    if (!base.pathError.empty()) return base.pathError;
    if (base.IsQuery()) return std::string("a query cannot be written");
    out.reserve(values.size());
    for (auto& [text, value] : values) {
        std::string error;
        auto relative = DbPath::Parse(text, &error);
        if (!relative || relative->IsRoot())
            return "invalid update path '" + text + "': " + (relative ? std::string("empty") : error);
        auto path = base.path.Join(*relative);
        if (!path) return "update path too deep: " + text;
        if (auto e = json_tree::Validate(value, DbPath::kMaxDepth - path->Depth()))
            return "invalid value at " + text + ": " + *e;
        out.push_back({std::move(*path), json_tree::Normalize(value)});
    }
    // Overlapping paths would make the result depend on their order.
    std::vector<const DbPath*> sorted;
    for (auto& w : out) sorted.push_back(&w.path);
    std::sort(sorted.begin(), sorted.end(), [](auto* a, auto* b) { return *a < *b; });
    for (size_t i = 1; i < sorted.size(); ++i)
        if (sorted[i - 1]->IsAncestorOrSelf(*sorted[i]))
            return "overlapping update paths: " + sorted[i - 1]->ToString() + " and " + sorted[i]->ToString();
    return std::nullopt;
}

Task<void> LocalDatabase::Update(const QuerySpec& base, const UpdateMap& values) {
    return UpdateAs(identity_(), base, values);
}

Task<void> LocalDatabase::UpdateAs(const Identity& who, const QuerySpec& base, const UpdateMap& values) {
    std::vector<DbWrite> writes;
    if (auto error = Prepare(base, values, writes)) return Task<void>::FromFailure(dispatcher_, {*error, {}});
    return Write(who, std::move(writes));
}

Task<void> LocalDatabase::Set(const QuerySpec& at, Json value) {
    if (!at.pathError.empty()) return Task<void>::FromFailure(dispatcher_, {at.pathError, {}});
    if (at.IsQuery()) return Task<void>::FromFailure(dispatcher_, {"a query cannot be written", {}});
    if (auto e = json_tree::Validate(value, DbPath::kMaxDepth - at.path.Depth()))
        return Task<void>::FromFailure(dispatcher_, {"invalid value: " + *e, {}});
    return Write(identity_(), {{at.path, json_tree::Normalize(value)}});
}

Task<void> LocalDatabase::Remove(const QuerySpec& at) {
    if (!at.pathError.empty()) return Task<void>::FromFailure(dispatcher_, {at.pathError, {}});
    if (at.IsQuery()) return Task<void>::FromFailure(dispatcher_, {"a query cannot be written", {}});
    return Write(identity_(), {{at.path, Json()}});
}

Task<void> LocalDatabase::Write(const Identity& who, std::vector<DbWrite> writes) {
    if (writes.empty()) return Task<void>::FromResult(dispatcher_);
    if (auto denied = AccessRules::CheckWritePaths(who, writes))
        return Task<void>::FromFailure(dispatcher_, {*denied, {}});
    std::string error;
    if (!Open(&error)) return Task<void>::FromFailure(dispatcher_, {error, {}});
    std::optional<std::string> failure;
    try {
        auto guarded = AccessRules::GuardedNodes(who, writes);
        failure =
            store_->Apply(writes, guarded, [&who](const DbPath& node, const Json& before, const Json& after) {
                return AccessRules::CheckGuarded(who, node, before, after);
            });
    } catch (const std::exception& e) {
        failure = std::string("database write failed: ") + e.what();
        engine::Log::Error("backend: {}", *failure);
    }
    if (failure) return Task<void>::FromFailure(dispatcher_, {*failure, {}});
    Notify(writes);
    return Task<void>::FromResult(dispatcher_);
}

ListenerHandle LocalDatabase::Listen(const QuerySpec& query, ListenerKind kind, DbCallback callback) {
    auto listener = std::make_shared<Listener>();
    listener->id = nextHandle_++;
    listener->query = query;
    listener->kind = kind;
    listener->callback = std::move(callback);
    if (!query.pathError.empty()) {
        Deliver(listener, {Snapshot(), query.pathError});
        return listener->id;
    }
    listeners_[listener->id] = listener;
    Refresh(listener, true);
    return listener->id;
}

void LocalDatabase::Off(ListenerHandle handle) {
    auto it = listeners_.find(handle);
    if (it == listeners_.end()) return;
    it->second->off = true;
    listeners_.erase(it);
}

void LocalDatabase::Notify(const std::vector<DbWrite>& writes) {
    std::vector<std::shared_ptr<Listener>> touched;
    for (auto& [id, l] : listeners_)
        for (auto& w : writes)
            if (l->query.path.Overlaps(w.path)) {
                touched.push_back(l);
                break;
            }
    for (auto& l : touched) Refresh(l, false);
}

// Reads the listener's node again and reports what changed since its last report.
void LocalDatabase::Refresh(const std::shared_ptr<Listener>& l, bool initial) {
    std::string error;
    std::optional<Json> node;
    if (!AccessRules::CanRead(identity_(), l->query.path))
        error = AccessRules::kDenied;
    else
        node = ReadNode(l->query.path, &error);
    if (!node) {
        // A listener that cannot read is cancelled after its one error report.
        Deliver(l, {Snapshot(), error});
        listeners_.erase(l->id);
        return;
    }
    if (l->kind == ListenerKind::Value) {
        Snapshot snapshot = MakeSnapshot(l->query, *node);
        if (!initial && snapshot.Value() == l->lastValue) return;
        l->lastValue = snapshot.Value();
        Deliver(l, {std::move(snapshot), {}});
        return;
    }
    QueryResult now = EvaluateQuery(l->query, *node);
    if (l->kind == ListenerKind::ChildAdded) {
        for (auto& key : now.keys)
            if (initial || !l->children.contains(key)) Deliver(l, {Snapshot(key, now.children[key]), {}});
    } else {
        for (auto& key : l->keys)
            if (!now.children.contains(key)) Deliver(l, {Snapshot(key, l->children[key]), {}});
    }
    l->keys = std::move(now.keys);
    l->children = std::move(now.children);
}

void LocalDatabase::Deliver(const std::shared_ptr<Listener>& listener, DbEvent event) {
    dispatcher_->Post([listener, event = std::move(event)] {
        if (!listener->off) listener->callback(event);
    });
}

}  // namespace platform::backend
