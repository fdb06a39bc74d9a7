/*
 * Builds queries and references as values and passes their spec to the database they came from.
 * Refining calls change a copy, and a bad path, order key or bound is kept as text in the spec
 * instead of being thrown. The database is held weakly: once it is gone, reads and writes return a
 * default-made task and listening returns handle 0.
 */
#include "platform/backend/Database.h"

namespace platform::backend {

Query Query::OrderByChild(std::string_view child) const {
    Query q = *this;
    std::string error;
    auto parsed = DbPath::Parse(child, &error);
    if (!parsed || parsed->IsRoot()) {
        // The first error wins, so a later one does not hide the cause. A key that parses to the
        // root is refused too, since it names no child.
        if (q.spec_.pathError.empty()) q.spec_.pathError = "invalid order key: " + (parsed ? "empty" : error);
    } else {
        q.spec_.orderByChild = parsed->ToString();
    }
    return q;
}

Query Query::StartAt(Json value) const {
    Query q = *this;
    // Null is allowed as a bound; objects and arrays are not.
    if (!(value.is_null() || value.is_boolean() || value.is_number() || value.is_string())) {
        if (q.spec_.pathError.empty()) q.spec_.pathError = "a query bound must be a scalar";
    } else {
        q.spec_.startAt = std::move(value);
    }
    return q;
}

Query Query::LimitToLast(size_t n) const {
    Query q = *this;
    q.spec_.limitToLast = n;
    return q;
}

Task<Snapshot> Query::Get() const {
    auto db = db_.lock();
    return db ? db->Get(spec_) : Task<Snapshot>();
}

ListenerHandle Query::OnValue(DbCallback callback) const {
    auto db = db_.lock();
    return db ? db->Listen(spec_, Database::ListenerKind::Value, std::move(callback)) : 0;
}

ListenerHandle Query::OnChildAdded(DbCallback callback) const {
    auto db = db_.lock();
    return db ? db->Listen(spec_, Database::ListenerKind::ChildAdded, std::move(callback)) : 0;
}

ListenerHandle Query::OnChildRemoved(DbCallback callback) const {
    auto db = db_.lock();
    return db ? db->Listen(spec_, Database::ListenerKind::ChildRemoved, std::move(callback)) : 0;
}

void Query::Off(ListenerHandle handle) const {
    if (auto db = db_.lock()) db->Off(handle);
}

DbRef DbRef::Child(std::string_view path) const {
    QuerySpec spec;
    // A child of an invalid reference keeps the parent's error and its own path is not parsed.
    // Ordering, bound and limit are not carried over to the child.
    spec.pathError = spec_.pathError;
    if (spec.pathError.empty()) {
        std::string error;
        auto relative = DbPath::Parse(path, &error);
        if (!relative) {
            spec.pathError = "invalid path '" + std::string(path) + "': " + error;
        } else if (auto joined = spec_.path.Join(*relative)) {
            spec.path = std::move(*joined);
        } else {
            spec.pathError = "path too deep";
        }
    }
    return DbRef(db_, std::move(spec));
}

Task<void> DbRef::Update(const UpdateMap& values) const {
    auto db = db_.lock();
    return db ? db->Update(spec_, values) : Task<void>();
}

Task<void> DbRef::Update(const std::map<std::string, Json>& values) const {
    return Update(UpdateMap(values.begin(), values.end()));
}

Task<void> DbRef::Set(Json value) const {
    auto db = db_.lock();
    return db ? db->Set(spec_, std::move(value)) : Task<void>();
}

Task<void> DbRef::Remove() const {
    auto db = db_.lock();
    return db ? db->Remove(spec_) : Task<void>();
}

void DbRef::KeepSynced(bool keep) const {
    if (auto db = db_.lock()) db->KeepSynced(spec_, keep);
}

DbRef Database::Root() {
    // The Database must be owned by a shared_ptr; otherwise this weak pointer is empty and
    // references behave as if the database were gone.
    return DbRef(weak_from_this(), QuerySpec{});
}

}  // namespace platform::backend
