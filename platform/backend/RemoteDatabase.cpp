/*
 * Forwards reads, writes and listeners to a server over a shared connection, with a journal on
 * disk behind the writes. A write is checked, appended to the journal under the current account,
 * then sent by SendQueued; its entry leaves the journal and its task settles once the server gives
 * a final answer. Reads skip the journal and wait for the link. Callbacks set on the connection
 * and the auth in Open drive the rest: sending queued writes, attaching listeners again, and
 * resetting link state on a loss. Open must therefore run before events or reconnects can have
 * effect.
 */
#include "platform/backend/RemoteDatabase.h"

#include <algorithm>

#include "platform/backend/BackendProtocol.h"
#include "platform/backend/DatabaseCore.h"
#include "platform/engine/Log.h"
#include "platform/engine/Paths.h"

namespace platform::backend {
namespace {
using engine::Log;
using Outcome = BackendConnection::Outcome;

TaskFailure DbFailure(std::string message) {
    return TaskFailure{std::move(message), {}};
}

// Only the first error is looked at; a failure without error codes counts as a plain refusal.
bool IsThrottled(const TaskFailure& failure) {
    return !failure.errors.empty() && failure.errors[0].code == static_cast<int>(AuthError::TooManyRequests);
}

bool StoreUnavailable(const TaskFailure& failure) {
    return !failure.errors.empty() && failure.errors[0].code == wire::kStoreUnavailable;
}
}  // namespace

// One caller's subscription, kept across reconnects. The handle is the one given to the caller and
// stays the same, while serverHandle belongs to the current link and is 0 when not attached.
struct RemoteDatabase::Listener {
    ListenerHandle handle = 0;
    QuerySpec query;
    ListenerKind kind = ListenerKind::Value;
    DbCallback callback;
    ListenerHandle serverHandle = 0;
    // True between sending "Listen" and its answer, so that Reattach does not subscribe twice.
    bool attaching = false;
    bool removed = false;
    // Needed besides lastValue because a default Json is null: without it, a first report of null
    // would look unchanged and be dropped.
    bool hasValue = false;
    Json lastValue;                  // value listeners: the last value reported
    std::set<std::string> added;     // child-added listeners: children reported
    std::set<std::string> repeated;  // after a reattach: the server's first reports of these are old news
};

RemoteDatabase::RemoteDatabase(DispatcherPtr dispatcher, std::shared_ptr<BackendConnection> connection,
                               std::shared_ptr<RemoteAuth> auth, std::filesystem::path dataDir)
    : dispatcher_(std::move(dispatcher)),
      connection_(std::move(connection)),
      auth_(std::move(auth)),
      file_(dataDir / "backend" / kJournalFile) {}

RemoteDatabase::~RemoteDatabase() {
    // The connection and the auth are shared and may outlive this object. Dropping the token makes
    // callbacks that still hold this return early, and the hooks are then cleared so none is left
    // pointing here.
    alive_.reset();
    connection_->event = nullptr;
    auth_->linkSignedIn = nullptr;
    auth_->linkReady = nullptr;
    auth_->linkLost = nullptr;
    auth_->queuedWrites = nullptr;
    auth_->writesUndeliverable = nullptr;
}

bool RemoteDatabase::Open(std::string* error) {
    // Takes effect once. A failed open is remembered in openError_ and not tried again, so later
    // calls return the same reason.
    if (!journal_ && openError_.empty()) {
        try {
            engine::Paths::EnsureDirectory(file_.parent_path());
            journal_ = std::make_unique<PendingJournal>(file_);
        } catch (const std::exception& e) {
            openError_ = std::string("database unavailable: ") + e.what();
            Log::Error("backend: {}", openError_);
        }
        // The hooks below are installed even when the journal failed to open, so listeners still
        // work. Each captures a raw this and tests this weak token before using it.
        std::weak_ptr<int> alive = alive_;
        connection_->event = [this, alive](ListenerHandle handle, const Json& body) {
            if (!alive.expired()) OnEvent(handle, body);
        };
        auth_->linkSignedIn = [this, alive](const std::string& uid) {
            if (!alive.expired()) SendQueued(uid);
        };
        auth_->linkReady = [this, alive] {
            if (!alive.expired()) Reattach();
        };
        auth_->linkLost = [this, alive] {
            if (!alive.expired()) LinkLost();
        };
        auth_->queuedWrites = [this, alive](const std::string& uid) -> std::size_t {
            // Errors are turned into a count of 0 here, so no journal exception reaches the auth
            // through this hook.
            if (alive.expired() || !journal_) return 0;
            try {
                return journal_->CountOf(uid);
            } catch (const std::exception& e) {
                Log::Error("backend: pending writes unreadable: {}", e.what());
                return 0;
            }
        };
        auth_->writesUndeliverable = [this, alive](const std::string& uid) {
            if (!alive.expired()) Undeliverable(uid);
        };
    }
    if (!journal_ && error) *error = openError_;
    return journal_ != nullptr;
}

void RemoteDatabase::Poll() {
    if (retryAt_ > 0 && connection_->now() >= retryAt_) {
        // Zero means no pause. It has to be cleared first, because SendQueued returns at once
        // while retryAt_ is set.
        retryAt_ = 0;
        if (auth_->settled()) SendQueued(auth_->linkUid());
    }
}

std::size_t RemoteDatabase::pendingCount() {
    return journal_ ? journal_->Count() : 0;
}

const std::string& RemoteDatabase::installation() const {
    // Gives the returned reference something lasting to point at when there is no journal.
    static const std::string none;
    return journal_ ? journal_->installation() : none;
}

// --- reads ----------------------------------------------------------------------------------------

Task<Snapshot> RemoteDatabase::Get(const QuerySpec& query) {
    if (!query.pathError.empty()) return Task<Snapshot>::FromFailure(dispatcher_, DbFailure(query.pathError));
    TaskSource<Snapshot> source(dispatcher_);
    std::weak_ptr<int> alive = alive_;
    // May run long after Get has returned, so it checks that the database still exists before
    // touching connection_. The answer handler inside captures only the task source and can settle
    // the task without the database.
    auto go = [this, alive, query, source]() mutable {
        if (alive.expired()) return source.Cancel();
        bool sent =
            connection_->Send("Get", {{"query", wire::EncodeQuery(query)}},
                              [source](Outcome o, const Json& value, const TaskFailure& failure) mutable {
                                  if (o == Outcome::Lost) return source.Fail(DbFailure(failure.message));
                                  if (o == Outcome::Refused) return source.Fail(DbFailure(failure.message));
                                  auto snapshot = wire::DecodeSnapshot(value);
                                  if (!snapshot)
                                      return source.Fail(DbFailure("unreadable answer from the server"));
                                  source.Complete(std::move(*snapshot));
                              });
        if (!sent) source.Fail(BackendConnection::NetworkFailure().message);
    };
    auto giveUp = [source]() mutable { source.Fail(DbFailure(BackendConnection::NetworkFailure().message)); };
    // The read is held back until the link is ready; giveUp fails the task with the network
    // message instead. Both hold a copy of the same source.
    auth_->WhenReady(std::move(go), std::move(giveUp), false);
    return source.task();
}

// --- writes ---------------------------------------------------------------------------------------

Task<void> RemoteDatabase::Update(const QuerySpec& base, const UpdateMap& values) {
    std::vector<DbWrite> writes;
    // The prepared writes serve as a check and to tell whether there is anything to do; what is
    // journaled is the original request. Values {"a": 1, "b": 2} travel as [["a", 1], ["b", 2]].
    auto invalid = DatabaseCore::PrepareUpdate(base, values, writes);
    Json pairs = Json::array();
    for (auto& [path, value] : values) pairs.push_back(Json::array({path, value}));
    return Journal(writes, "Update", {{"query", wire::EncodeQuery(base)}, {"values", std::move(pairs)}},
                   invalid);
}

Task<void> RemoteDatabase::Set(const QuerySpec& at, Json value) {
    std::vector<DbWrite> writes;
    // Must come before the next line, which moves value away.
    auto invalid = DatabaseCore::PrepareSet(at, value, writes);
    return Journal(writes, "Set", {{"query", wire::EncodeQuery(at)}, {"value", std::move(value)}}, invalid);
}

Task<void> RemoteDatabase::Remove(const QuerySpec& at) {
    std::vector<DbWrite> writes;
    auto invalid = DatabaseCore::PrepareRemove(at, writes);
    return Journal(writes, "Remove", {{"query", wire::EncodeQuery(at)}}, invalid);
}

Task<void> RemoteDatabase::Journal(const std::vector<DbWrite>& writes, const std::string& op, Json request,
                                   const std::optional<std::string>& invalid) {
    // A request the server would refuse for its form is refused here, and never queued.
    if (invalid) return Task<void>::FromFailure(dispatcher_, DbFailure(*invalid));
    // Nothing to change, so the task succeeds without a journal entry or a message.
    if (writes.empty()) return Task<void>::FromResult(dispatcher_);
    std::string error;
    // Opens the journal on first use if nobody has called Open yet.
    if (!Open(&error)) return Task<void>::FromFailure(dispatcher_, DbFailure(error));
    request["op"] = op;
    // The account is fixed when the write is issued. If another one signs in later, the entry
    // stays queued until the link speaks for this uid again.
    std::string uid = auth_->CurrentUid();
    std::int64_t seq = 0;
    try {
        // Stored before any attempt to send, so the write survives a lost link. The sequence
        // number returned is the key that inFlight_, waiting_ and unavailableTries_ share.
        seq = journal_->Append(uid, request);
    } catch (const std::exception& e) {
        Log::Error("backend: a write could not be queued: {}", e.what());
        return Task<void>::FromFailure(dispatcher_,
                                       DbFailure(std::string("database write failed: ") + e.what()));
    }
    TaskSource<void> source(dispatcher_);
    // Registered even if nothing can be sent now; a later SendQueued delivers the entry and its
    // answer finds the task here.
    waiting_.emplace(seq, source);
    SendQueued(uid);
    return source.task();
}

// Sends, in order, what `uid` has queued and not yet sent, when the link speaks for `uid`.
void RemoteDatabase::SendQueued(const std::string& uid) {
    // Callers need not check the link themselves: when a condition fails, the entries simply stay
    // in the journal for a later call.
    if (!journal_ || !connection_->open() || !auth_->settled() || auth_->linkUid() != uid || retryAt_ > 0)
        return;
    std::vector<PendingJournal::Entry> entries;
    try {
        entries = journal_->EntriesOf(uid);
    } catch (const std::exception& e) {
        Log::Error("backend: pending writes unreadable: {}", e.what());
        return;
    }
    std::weak_ptr<int> alive = alive_;
    for (auto& entry : entries) {
        // Entries stay in the journal until answered, so the list includes those already on their
        // way.
        if (inFlight_.count(entry.seq)) continue;
        Json fields = entry.request;
        std::string op = fields.value("op", Json("")).is_string() ? fields.value("op", "") : "";
        // Journal stored the operation inside the request; on the wire it is the message name, not
        // a field.
        fields.erase("op");
        fields["installation"] = journal_->installation();
        // Installation and sequence both come from the journal, so a repeated send carries the
        // same pair as the first.
        fields["seq"] = entry.seq;
        std::int64_t seq = entry.seq;
        bool sent = connection_->Send(
            op, std::move(fields), [this, alive, seq](Outcome o, const Json&, const TaskFailure& failure) {
                if (alive.expired()) return;
                // Comes first so that each path below that keeps the entry leaves it free to be
                // sent again.
                inFlight_.erase(seq);
                // No answer is known, so the entry and its task both stay; the write goes out
                // again when SendQueued next runs for this account.
                if (o == Outcome::Lost) return;
                // Slowed down, not refused: the write is sent again.
                if (o == Outcome::Refused && IsThrottled(failure)) {
                    // SendQueued holds back all writes until Poll sees this time pass.
                    retryAt_ = connection_->now() + 1;
                    return;
                }
                // The server's database is away: nothing was saved, so the write waits and goes
                // again, later each time. One the store keeps failing is given up after a while, so
                // it cannot hold up the writes behind it for ever.
                if (o == Outcome::Refused && StoreUnavailable(failure) &&
                    ++unavailableTries_[seq] < kMaxUnavailableTries) {
                    // Several writes in flight may be refused together; only the first sets the
                    // pause, so the wait doubles once per round: 1, 2, 4, 8, 16, 32, then 60. A
                    // write is kept through 29 such refusals, and the 30th falls through to the
                    // final handling below.
                    if (retryAt_ == 0) {
                        retryAt_ = connection_->now() + unavailableWait_;
                        unavailableWait_ = std::min(unavailableWait_ * 2, kMaxUnavailableWait);
                    }
                    return;
                }
                unavailableTries_.erase(seq);
                // Only a success resets the wait; a final refusal leaves it as it is.
                if (o == Outcome::Ok) unavailableWait_ = 1;
                try {
                    // An acknowledged write and a finally refused one both leave the journal. If
                    // the removal throws, the task is settled all the same.
                    journal_->Remove(seq);
                } catch (const std::exception& e) {
                    Log::Error("backend: a delivered write stays queued: {}", e.what());
                }
                auto it = waiting_.find(seq);
                // Entries left from an earlier run have no task here.
                if (it != waiting_.end()) {
                    if (o == Outcome::Ok)
                        it->second.Complete();
                    else
                        it->second.Fail(DbFailure(failure.message));
                    waiting_.erase(it);
                }
                auth_->WritesDelivered();
            });
        // Stops at the first failure, since sending a later entry past this one would break the
        // order.
        if (!sent) return;
        inFlight_.insert(seq);
    }
}

// Drops everything queued for the account, with its bookkeeping, and fails the tasks of this run's
// writes as denied. Entries from an earlier run have no task and just go.
void RemoteDatabase::Undeliverable(const std::string& uid) {
    if (!journal_) return;
    try {
        for (auto& entry : journal_->EntriesOf(uid)) {
            journal_->Remove(entry.seq);
            inFlight_.erase(entry.seq);
            unavailableTries_.erase(entry.seq);
            auto it = waiting_.find(entry.seq);
            if (it == waiting_.end()) continue;
            it->second.Fail(DbFailure(AccessRules::kDenied));
            waiting_.erase(it);
        }
    } catch (const std::exception& e) {
        Log::Error("backend: pending writes unreadable: {}", e.what());
    }
}

void RemoteDatabase::LinkLost() {
    // Answers to these writes can no longer come, so they count as unsent. The journal, the
    // waiting tasks and the try counts are kept for the next link.
    inFlight_.clear();
    retryAt_ = 0;
    byServerHandle_.clear();
    for (auto& [h, l] : listeners_) {
        // Server handles end with the link, but the listeners keep what they have reported, so
        // repeats can be filtered out after attaching again.
        l->serverHandle = 0;
        l->attaching = false;
    }
}

// --- listeners ------------------------------------------------------------------------------------

ListenerHandle RemoteDatabase::Listen(const QuerySpec& query, ListenerKind kind, DbCallback callback) {
    auto l = std::make_shared<Listener>();
    l->handle = nextHandle_++;
    l->query = query;
    l->kind = kind;
    l->callback = std::move(callback);
    if (!query.pathError.empty()) {
        // The error is posted, not called directly, so the caller has its handle before the
        // callback runs. This listener is never registered, so Off on its handle finds nothing.
        Report(l, {Snapshot(), query.pathError});
        return l->handle;
    }
    // Registered even when the link is not ready; Reattach picks it up later.
    listeners_[l->handle] = l;
    if (auth_->ready()) Attach(l);
    return l->handle;
}

void RemoteDatabase::Off(ListenerHandle handle) {
    auto it = listeners_.find(handle);
    if (it == listeners_.end()) return;
    auto l = it->second;
    l->removed = true;
    listeners_.erase(it);
    if (l->serverHandle) {
        // Unmapped at once, so events still on their way from the server are dropped by OnEvent.
        byServerHandle_.erase(l->serverHandle);
        connection_->Send("Off", {{"handle", l->serverHandle}},
                          [](Outcome, const Json&, const TaskFailure&) {});
    }
}

void RemoteDatabase::Reattach() {
    // Works on a copy, so changes to listeners_ while attaching cannot invalidate the loop.
    std::vector<std::shared_ptr<Listener>> all;
    for (auto& [h, l] : listeners_) all.push_back(l);
    for (auto& l : all)
        if (!l->removed && !l->serverHandle && !l->attaching) Attach(l);
}

void RemoteDatabase::Attach(const std::shared_ptr<Listener>& l) {
    static const std::map<ListenerKind, const char*> kKinds = {{ListenerKind::Value, "value"},
                                                               {ListenerKind::ChildAdded, "childAdded"},
                                                               {ListenerKind::ChildRemoved, "childRemoved"}};
    l->attaching = true;
    // With "a" and "b" already reported, a fresh subscription that delivers "a", "b" and "c"
    // passes only "c" to the callback.
    l->repeated = l->added;
    std::weak_ptr<int> alive = alive_;
    std::weak_ptr<Listener> weak = l;
    bool sent = connection_->Send(
        "Listen", {{"kind", kKinds.at(l->kind)}, {"query", wire::EncodeQuery(l->query)}},
        [this, alive, weak](Outcome o, const Json& value, const TaskFailure& failure) {
            auto l = weak.lock();
            if (alive.expired() || !l) return;
            l->attaching = false;
            if (o == Outcome::Lost) return;
            if (o == Outcome::Refused || !value.is_number_unsigned()) {
                if (l->removed) return;
                // A refused listener is dropped for good: it gets this one error event and no
                // later reconnect attaches it.
                listeners_.erase(l->handle);
                l->removed = true;
                return Report(l, {Snapshot(), o == Outcome::Refused ? failure.message : "unreadable answer"});
            }
            auto serverHandle = value.get<ListenerHandle>();
            if (l->removed) {
                connection_->Send("Off", {{"handle", serverHandle}},
                                  [](Outcome, const Json&, const TaskFailure&) {});
                return;
            }
            // Events carry the server's number, so the map leads from it back to the caller's
            // handle.
            l->serverHandle = serverHandle;
            byServerHandle_[serverHandle] = l->handle;
        });
    if (!sent) l->attaching = false;
}

void RemoteDatabase::OnEvent(ListenerHandle serverHandle, const Json& body) {
    auto h = byServerHandle_.find(serverHandle);
    if (h == byServerHandle_.end()) return;
    auto it = listeners_.find(h->second);
    if (it == listeners_.end()) return;
    // This copy keeps the listener alive while its callback runs, even if the callback calls Off
    // on it.
    auto l = it->second;
    if (auto error = body.find("error"); error != body.end()) {
        // The server has removed the listener after this one report.
        byServerHandle_.erase(h);
        // Removed before the callback, which may itself call Listen or Off and change these maps.
        listeners_.erase(it);
        l->removed = true;
        l->callback({Snapshot(), error->is_string() ? error->get<std::string>() : "listener failed"});
        return;
    }
    auto snapshot = wire::DecodeSnapshot(body.value("snapshot", Json()));
    if (!snapshot) return;
    switch (l->kind) {
        case ListenerKind::Value:
            // After a reconnect the server's first report may repeat the known value; only a
            // different one goes through.
            if (l->hasValue && snapshot->Value() == l->lastValue) return;
            l->hasValue = true;
            l->lastValue = snapshot->Value();
            break;
        case ListenerKind::ChildAdded:
            // Each key is swallowed once; a later report of the same child goes through again.
            if (l->repeated.erase(snapshot->Key())) return;
            l->added.insert(snapshot->Key());
            break;
        case ListenerKind::ChildRemoved:
            l->added.erase(snapshot->Key());
            break;
    }
    l->callback({std::move(*snapshot), {}});
}

void RemoteDatabase::Report(const std::shared_ptr<Listener>& l, DbEvent event) {
    // The posted closure shares ownership, so the listener outlives its removal from listeners_
    // until the report has run.
    dispatcher_->Post([l, event = std::move(event)] { l->callback(event); });
}

}  // namespace platform::backend
