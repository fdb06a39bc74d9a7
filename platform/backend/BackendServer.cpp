/*
 * Runs the backend's side of the protocol for connections whose frames come and go through an
 * outlet. Received checks a frame and passes requests to Handle, which charges the sender's
 * address and routes them to the database or the account code. Writes are answered when their
 * group commits; larger reads run on reader threads and post their answers back, while later
 * requests of that connection wait in its queue. Open has to succeed before connections are
 * served, because it creates database_ and auth_. Callbacks that may outlive a connection or the
 * server hold weak references and test them first.
 */
#include "platform/backend/BackendServer.h"
#include "platform/backend/BackendServerConnection.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <thread>

#include "platform/engine/Log.h"
#include "platform/engine/Paths.h"
#include "platform/rooms/PeerText.h"

namespace platform::backend {
namespace {
namespace fs = std::filesystem;
using engine::Log;

// A missing field and one of the wrong type look the same to the caller.
std::optional<std::string> TextField(const Json& request, const char* name) {
    auto it = request.find(name);
    if (it == request.end() || !it->is_string()) return std::nullopt;
    return it->get<std::string>();
}
}  // namespace

// The longest updates wait for their group's commit while requests keep coming (seconds).
constexpr double kMaxGroupWait = 0.005;

// An app has one writer per account on a link; more is a peer playing games.
constexpr std::size_t kMaxThrottledWriters = 16;

// The writer and sequence of a journaled write, when the request is one.
std::optional<std::pair<std::string, std::int64_t>> BackendServer::JournalWriter(const Connection& c,
                                                                                 const Json& request) {
    // Sequences run from 1 to INT64_MAX. The upper bound is compared as unsigned, before the cast,
    // so that a larger number cannot turn negative.
    auto installation = request.find("installation");
    auto seq = request.find("seq");
    if (installation == request.end() || !installation->is_string() || seq == request.end() ||
        !seq->is_number_unsigned() || seq->get<std::uint64_t>() == 0 ||
        seq->get<std::uint64_t>() > static_cast<std::uint64_t>(INT64_MAX))
        return std::nullopt;
    // Installation "i1" on account "u7" gives the writer "i1/u7". HandleDatabase builds its mark
    // in the same form, and the lookups in throttled depend on the two agreeing.
    return std::make_pair(installation->get<std::string>() + "/" + c.uid,
                          static_cast<std::int64_t>(seq->get<std::uint64_t>()));
}

BackendServer::BackendServer(BackendServerSettings settings, Outlet outlet)
    : settings_(std::move(settings)),
      outlet_(std::move(outlet)),
      creations_(settings_.authLimits.accountCreations),
      resets_(settings_.authLimits.passwordResets),
      resetMails_(settings_.authLimits.resetMails),
      checks_(settings_.authLimits.passwordChecks) {
    // The default is a steady clock, so a change of the system time does not disturb the rate
    // limits or the group wait.
    if (!settings_.clock)
        settings_.clock = [] {
            return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
        };
    // Limits passed in through the settings can be shared with others; without them the server
    // makes its own, which paces requests and leaves the number of connections unbounded.
    if (!settings_.addressLimits) {
        rooms::AddressLimitSettings limits;
        limits.opsPerSecond = settings_.opsPerSecond;
        limits.opsBurst = settings_.opsBurst;
        limits.maxConnections = SIZE_MAX;
        settings_.addressLimits = std::make_shared<rooms::AddressLimits>(limits);
    }
    std::size_t threads = settings_.hashThreads;
    // Zero asks for half the hardware threads, held between 1 and 2: eight give 2, and an unknown
    // count, reported as 0, gives 1.
    if (threads == 0) threads = std::clamp<std::size_t>(std::thread::hardware_concurrency() / 2, 1, 2);
    worker_ = std::make_unique<BackgroundWorker>(threads);
}

BackendServer::~BackendServer() {
    // What can call back from elsewhere is destroyed first. The waiting updates are committed
    // last, while the members their replies use still exist.
    changes_.reset();
    readers_.reset();
    worker_.reset();
    CommitWaiting();
}

bool BackendServer::Open(std::string* error) {
    std::error_code ec;
    fs::create_directories(settings_.dataDir, ec);
    // Replacing the permissions also takes group and other access away from a folder that was
    // there before.
    fs::permissions(settings_.dataDir, fs::perms::owner_all, fs::perm_options::replace, ec);
    if (ec) {
        *error = "cannot prepare the data folder " + settings_.dataDir.string() + ": " + ec.message();
        return false;
    }
    // Without a record store the records live in a SQLite file in the data folder; otherwise the
    // setting names a Postgres database.
    database_ = std::make_unique<DatabaseCore>(settings_.recordStore.empty()
                                                   ? StoreLocation(settings_.dataDir / "database.sqlite")
                                                   : StoreLocation::Postgres(settings_.recordStore),
                                               true);
    database_->SetPlayerLeafQuota(settings_.maxPlayerLeaves);
    // With a read limit set, the byte quota is the smaller of the two: a quota of 8 MB and a read
    // limit of 4 MB give 4 MB, so an account's quota does not exceed what one read may return. A
    // read limit of 0 leaves the quota as it is.
    database_->SetPlayerByteQuota(settings_.maxReadBytes > 0
                                      ? std::min(settings_.maxPlayerBytes, settings_.maxReadBytes)
                                      : settings_.maxPlayerBytes);
    database_->SetMaxReadBytes(settings_.maxReadBytes);
    database_->SetCommitDelay(settings_.commitDelay);
    database_->SetEconomyAudit([this] {
        if (settings_.nowSeconds) return settings_.nowSeconds();
        return static_cast<std::int64_t>(std::chrono::duration_cast<std::chrono::seconds>(
                                             std::chrono::system_clock::now().time_since_epoch())
                                             .count());
    });
    if (!database_->Open(error)) return false;
    // With no reader threads readers_ stays null, which Get requests test before they allow a read
    // to go elsewhere.
    if (settings_.readerThreads > 0)
        readers_ = std::make_unique<StoreReaders>(database_->location(), settings_.readerThreads);
    if (!settings_.recordStore.empty()) {
        // The feed's callback uses only its own copy of post until the posted task runs. That task
        // looks at alive before it touches the server, which may be gone by then.
        std::weak_ptr<int> alive = alive_;
        auto post = outlet_.post;
        changes_ = std::make_unique<PgChangeFeed>(settings_.recordStore,
                                                  [this, alive, post](std::vector<DbPath> paths) {
                                                      post([this, alive, paths = std::move(paths)] {
                                                          if (!alive.expired())
                                                              database_->ChangedElsewhere(paths);
                                                      });
                                                  });
    }
    AuthCoreOptions options;
    options.accountsFile = settings_.dataDir / "accounts.sqlite";
    // Accounts and sessions beside the records, so that any backend on the database serves a player;
    // the limits on wrong passwords and requests stay in this process's memory.
    options.accountsUrl = settings_.recordStore;
    options.outboxDir = settings_.dataDir / "outbox";
    options.nowSeconds = settings_.nowSeconds;
    options.hasher = settings_.hasher;
    options.accountBackoffFailures = settings_.authLimits.accountBackoffFailures;
    auth_ = std::make_unique<AuthCore>(std::move(options));
    // Opening the records is not enough: the accounts must be available too, and their error is
    // the one reported.
    return auth_->available(error);
}

// --- connections ---------------------------------------------------------------------------------

void BackendServer::Connected(ConnectionId id, std::string address) {
    // Connections are shared pointers so that answers still under way can hold them weakly and
    // notice when they are gone.
    auto c = std::make_shared<Connection>();
    c->id = id;
    c->address = std::move(address);
    connections_[id] = std::move(c);
}

void BackendServer::Disconnected(ConnectionId id) {
    auto it = connections_.find(id);
    if (it == connections_.end()) return;
    // Callers further up the stack may still hold this connection, and the flag keeps them from
    // sending on it or handling its queue.
    it->second->closed = true;
    // Listeners were registered under the connection id, so this takes them off the database
    // before the connection is forgotten.
    database_->RemoveOwner(id);
    auth_->RevokeIdToken(it->second->idToken);
    connections_.erase(it);
}

// The refusal goes out before the close. The entry stays in connections_ until Disconnected;
// meanwhile the closed flag makes a second Drop do nothing and Received ignore further frames.
void BackendServer::Drop(Connection& c, const std::string& refusal) {
    if (c.closed) return;
    if (!refusal.empty()) outlet_.send(c.id, wire::MakeFrame(wire::kRefuse, {{"message", refusal}}));
    c.closed = true;
    outlet_.close(c.id);
}

void BackendServer::Received(ConnectionId id, std::uint8_t opcode, std::span<const std::uint8_t> body) {
    auto it = connections_.find(id);
    if (it == connections_.end() || it->second->closed) return;
    ConnPtr c = it->second;
    // Pings are answered before the body is parsed, so they need no hello, cost no token and work
    // while a read is under way.
    if (opcode == wire::kPing) return outlet_.send(id, wire::MakeFrame(wire::kPong, Json::object()));
    if (opcode == wire::kPong) return;
    auto message = wire::ParseBody(body);
    if (!message) return Drop(*c);
    if (opcode == wire::kHello) {
        // The hello comes once per connection; a second one closes it.
        if (c->hello) return Drop(*c);
        auto protocol = message->find("protocol");
        if (protocol == message->end() || !protocol->is_number_integer() ||
            protocol->get<std::int64_t>() != wire::kProtocolVersion)
            return Drop(*c, "unsupported protocol version");
        if (!TextField(*message, "appId") || !TextField(*message, "appVersion")) return Drop(*c);
        c->hello = true;
        outlet_.send(id, wire::MakeFrame(wire::kWelcome, {{"protocol", wire::kProtocolVersion}}));
        return;
    }
    if (opcode != wire::kRequest) return Drop(*c);
    if (!c->hello) return Drop(*c, "Hello expected first");
    auto rid = message->find("id");
    // Handle reads id and op outside its try block, also for queued requests, so their types have
    // to be settled here.
    if (rid == message->end() || !rid->is_number_unsigned() || !TextField(*message, "op")) return Drop(*c);
    // While a reader works for this connection its later requests wait, which keeps them in the
    // order they were sent. A full queue closes the connection instead of growing.
    if (c->busy) {
        if (c->queued.size() >= settings_.maxQueuedRequests) return Drop(*c);
        c->queued.push_back(std::move(*message));
        return;
    }
    Handle(c, *message);
    // Under a load that never lets the store catch up, the updates waiting still commit soon.
    if (database_->groupSize() == 0) {
        groupSince_.reset();
    } else {
        double now = settings_.clock();
        if (!groupSince_) groupSince_ = now;
        if (now - *groupSince_ >= kMaxGroupWait) {
            groupSince_.reset();
            CommitWaiting();
        }
    }
}

void BackendServer::Drain(const ConnPtr& c) {
    while (!c->closed && !c->busy && !c->queued.empty()) {
        // The request leaves the queue before it is handled. Handling it may start another reader
        // read, which sets busy and ends the loop; the rest then waits for that read to finish.
        Json next = std::move(c->queued.front());
        c->queued.pop_front();
        Handle(c, next);
    }
}

bool BackendServer::TakeToken(Connection& c) {
    if (settings_.transportPacesRequests) return true;
    // Per address: a new connection must not start with a fresh burst.
    return settings_.addressLimits->Take(c.address, settings_.clock(), 1, 0);
}

// --- replies -------------------------------------------------------------------------------------

void BackendServer::SendOk(Connection& c, std::uint64_t id, Json value) {
    // A dropped connection can still be found until Disconnected, so late answers are stopped
    // here.
    if (c.closed) return;
    outlet_.send(c.id, wire::MakeFrame(wire::kOk, {{"id", id}, {"value", std::move(value)}}));
}

void BackendServer::SendFail(Connection& c, std::uint64_t id, const std::string& message, std::int32_t code) {
    if (c.closed) return;
    // The message goes in twice, as the text of the whole failure and as that of its single error;
    // the id lets the client match the failure to its request.
    Json body = wire::EncodeFailure({message, {{code, message}}});
    body["id"] = id;
    outlet_.send(c.id, wire::MakeFrame(wire::kFail, body));
}

void BackendServer::SendAuthFail(Connection& c, std::uint64_t id, AuthError code) {
    if (c.closed) return;
    // Auth::Failure supplies the message and codes for the error, so account failures have the
    // same shape on the wire as those from SendFail.
    Json body = wire::EncodeFailure(Auth::Failure(code));
    body["id"] = id;
    outlet_.send(c.id, wire::MakeFrame(wire::kFail, body));
}

// --- requests ------------------------------------------------------------------------------------

void BackendServer::Handle(const ConnPtr& c, const Json& request) {
    std::uint64_t id = request["id"].get<std::uint64_t>();
    std::string op = request["op"].get<std::string>();
    // The token is taken before op is looked at, so a request costs the same whatever it asks, and
    // a queued one pays when its turn comes.
    if (!TakeToken(*c)) {
        // A journaled write turned away here must not be overtaken by the writes sent behind it,
        // which the repeat check would then take it for a copy of: they are turned away too until
        // it comes again.
        if (auto writer = JournalWriter(*c, request)) {
            // The lowest refused sequence is kept for a writer: if 7 and then 5 are turned away, 5
            // is remembered and has to come first.
            auto it = c->throttled.find(writer->first);
            if (it == c->throttled.end() && c->throttled.size() < kMaxThrottledWriters)
                c->throttled[writer->first] = writer->second;
            else if (it != c->throttled.end() && writer->second < it->second)
                it->second = writer->second;
        }
        return SendAuthFail(*c, id, AuthError::TooManyRequests);
    }
    // The handlers read fields with at and get, which throw on a missing name or a wrong type.
    // Catching that here closes the one connection and leaves the server running.
    try {
        static const std::set<std::string> kDatabaseOps = {"Get", "Update", "Set", "Remove", "Listen", "Off"};
        if (kDatabaseOps.count(op))
            HandleDatabase(c, id, op, request);
        else
            HandleAuth(c, id, op, request);
    } catch (const std::exception& e) {
        // A request whose fields have the wrong types.
        if (settings_.addressLimits->MayWarn(c->address, settings_.clock(), "backend server"))
            Log::Warning("backend server: a malformed request closed connection {} ({})", c->id,
                         rooms::PeerText(c->address));
        Drop(*c);
    }
}

void BackendServer::HandleDatabase(const ConnPtr& c, std::uint64_t id, const std::string& op,
                                   const Json& request) {
    // The account comes from the connection's own sign-in and not from a field of the request.
    Identity who = c->uid.empty() ? Identity::Nobody() : Identity::Account(c->uid);
    if (op == "Listen") return Listen(c, id, request);
    if (op == "Off") {
        auto handle = request.at("handle").get<ListenerHandle>();
        // Only a handle that this connection holds is taken off. Another number is still
        // acknowledged but changes nothing.
        if (c->listeners.erase(handle)) database_->Off(handle);
        return SendOk(*c, id);
    }
    // The query may sit under its own name or have its fields directly in the request.
    QuerySpec query = wire::DecodeQuery(request.contains("query") ? request["query"] : request);
    if (op == "Get") {
        std::string error;
        bool elsewhere = false;
        // A read of a few rows is answered here at once, in turn; a larger one goes to a reader.
        auto snapshot = database_->Get(
            who, query, &error, readers_ ? std::max<std::size_t>(settings_.readHereBytes, 1) : 0, &elsewhere);
        // ReadElsewhere is given no identity, so whether this account may read the path has to be
        // settled by the Get call above.
        if (elsewhere) return ReadElsewhere(c, id, query);
        if (!snapshot) return SendFail(*c, id, error);
        return SendOk(*c, id, wire::EncodeSnapshot(*snapshot));
    }
    std::vector<DbWrite> writes;
    std::optional<std::string> invalid;
    // Counts the values as compact JSON, without their paths: {"a":1} counts as 7.
    std::size_t bytes = 0;
    if (op == "Update") {
        const Json& values = request.at("values");
        // A wrong shape closes the connection, as wrong field types do, while too many paths only
        // fail the request.
        if (!values.is_array() && !values.is_object()) return Drop(*c);
        if (values.size() > settings_.maxUpdatePaths)
            return SendFail(
                *c, id,
                "too many paths in one update (at most " + std::to_string(settings_.maxUpdatePaths) + ")");
        UpdateMap map;
        map.reserve(values.size());
        // Either {path: value, ...} or [[path, value], ...].
        if (values.is_object()) {
            for (auto& [path, value] : values.items()) {
                bytes += value.dump().size();
                map.emplace_back(path, value);
            }
        } else {
            for (auto& pair : values) {
                if (!pair.is_array() || pair.size() != 2 || !pair[0].is_string()) return Drop(*c);
                bytes += pair[1].dump().size();
                map.emplace_back(pair[0].get<std::string>(), pair[1]);
            }
        }
        // An update over the limit is not prepared at all; the size check further down answers it,
        // and therefore comes before the test of invalid.
        if (bytes <= settings_.maxUpdateBytes) invalid = DatabaseCore::PrepareUpdate(query, map, writes);
    } else if (op == "Set") {
        const Json& value = request.at("value");
        bytes = value.dump().size();
        if (bytes <= settings_.maxUpdateBytes) invalid = DatabaseCore::PrepareSet(query, value, writes);
    } else {
        // Remove is the only operation left at this point. A new name in kDatabaseOps needs a
        // branch of its own above, or it would be carried out as a removal.
        invalid = DatabaseCore::PrepareRemove(query, writes);
    }
    if (bytes > settings_.maxUpdateBytes)
        return SendFail(*c, id,
                        "update too large (at most " + std::to_string(settings_.maxUpdateBytes) + " bytes)");
    if (invalid) return SendFail(*c, id, *invalid);
    // A journaled write names its installation and sequence number, so that one sent again after
    // a lost acknowledgement is acknowledged without being applied twice. Sequences are per
    // installation and account, since each account's writes are sent in order on its own sign-in.
    std::optional<JsonStore::SequenceMark> mark;
    // The installation field is what makes a write journaled. Without it no mark is passed on;
    // with it, an empty or overlong name or a bad sequence fails the request.
    if (auto installation = request.find("installation"); installation != request.end()) {
        auto seq = request.find("seq");
        if (!installation->is_string() || installation->get<std::string>().empty() ||
            installation->get<std::string>().size() > 64 || seq == request.end() ||
            !seq->is_number_unsigned() || seq->get<std::uint64_t>() == 0 ||
            seq->get<std::uint64_t>() > static_cast<std::uint64_t>(INT64_MAX))
            return SendFail(*c, id, "invalid write sequence");
        mark = JsonStore::SequenceMark{installation->get<std::string>() + "/" + c->uid,
                                       static_cast<std::int64_t>(seq->get<std::uint64_t>())};
    }
    if (mark) {
        if (auto it = c->throttled.find(mark->writer); it != c->throttled.end()) {
            // If 5 was turned away, 6 is refused until 5 comes again. The arrival of 5 clears the
            // entry, and a lower number such as 4 passes without clearing it.
            if (mark->seq > it->second) return SendAuthFail(*c, id, AuthError::TooManyRequests);
            if (mark->seq == it->second) c->throttled.erase(it);
        }
    }
    // Answered once the update's group is on disk (CommitWaiting).
    std::weak_ptr<Connection> weak = c;
    // The reply may come long after this call returns, so it holds the connection weakly and drops
    // the answer if the client has left.
    database_->Submit(who, writes, mark, [this, weak, id](std::optional<WriteFailure> failure) {
        auto conn = weak.lock();
        if (!conn) return;
        // A store that could not take the write is reported with the code that tells the client to
        // send it again; a refusal on other grounds gets 1.
        if (failure)
            return SendFail(*conn, id, failure->text, failure->storeFailed() ? wire::kStoreUnavailable : 1);
        SendOk(*conn, id);
    });
}

void BackendServer::ReadElsewhere(const ConnPtr& c, std::uint64_t id, const QuerySpec& query) {
    // Set before the read starts and cleared only by the task posted back, so Received queues
    // whatever arrives in between.
    c->busy = true;
    // Another account's reads take turns with this one's, whoever asks more.
    std::string key = c->uid.empty() ? "@" + c->address : c->uid;
    std::weak_ptr<int> alive = alive_;
    std::weak_ptr<Connection> weak = c;
    // The post function and the byte limit are copied here so that the reader thread need not
    // touch the server, which may be destroyed while the read runs.
    auto post = outlet_.post;
    std::size_t maxBytes = database_->maxReadBytes();
    readers_->Run(
        key, [this, alive, weak, post, id, query, maxBytes](JsonStore* store, const std::string& openError) {
            std::string error = openError;
            std::optional<Snapshot> snapshot;
            // Without a store the reader could not open it, and the opening error becomes the
            // answer.
            if (store) snapshot = DatabaseCore::ReadSnapshot(*store, query, maxBytes, &error);
            // The answer is encoded here, off the store thread.
            rooms::SharedFrame frame;
            if (snapshot) {
                frame = wire::MakeFrame(wire::kOk, {{"id", id}, {"value", wire::EncodeSnapshot(*snapshot)}});
            } else {
                Json body = wire::EncodeFailure({error, {{1, error}}});
                body["id"] = id;
                frame = wire::MakeFrame(wire::kFail, body);
            }
            post([this, alive, weak, frame = std::move(frame)] {
                // The server is tested before the connection, since both may have gone while the
                // read ran.
                if (alive.expired()) return;
                auto conn = weak.lock();
                if (!conn) return;
                if (!conn->closed) outlet_.send(conn->id, frame);
                // The answer is sent before the queue is taken up again, so it precedes the
                // replies to requests that waited behind it. For a closed connection Drain then
                // does nothing.
                conn->busy = false;
                Drain(conn);
            });
        });
}

void BackendServer::CommitWaiting() {
    // The destructor calls this too, and there is no database if Open was never called.
    if (database_) database_->CommitGroup();
}

void BackendServer::Listen(const ConnPtr& c, std::uint64_t id, const Json& request) {
    static const std::map<std::string, DatabaseCore::ListenerKind> kKinds = {
        {"value", DatabaseCore::ListenerKind::Value},
        {"childAdded", DatabaseCore::ListenerKind::ChildAdded},
        {"childRemoved", DatabaseCore::ListenerKind::ChildRemoved}};
    auto kind = kKinds.find(request.at("kind").get<std::string>());
    if (kind == kKinds.end()) return SendFail(*c, id, "unknown listener kind");
    // Counted per connection: with a limit of 10, the eleventh listener is refused.
    if (database_->ListenerCount(c->id) >= settings_.maxListeners)
        return SendFail(*c, id,
                        "too many listeners (at most " + std::to_string(settings_.maxListeners) + ")");
    QuerySpec query = wire::DecodeQuery(request.at("query"));
    // The first reports come inside Listen, before its handle is known: they wait for the answer.
    struct Cell {
        // Zero stands for a handle that is not known yet, so this relies on Listen giving out
        // other numbers.
        ListenerHandle handle = 0;
        std::vector<Json> early;
    };
    auto cell = std::make_shared<Cell>();
    std::weak_ptr<Connection> weak = c;
    // Holds the connection weakly, because the database keeps this callback for later changes.
    // Until the handle is filled in, events are stored in the cell and not sent.
    auto send = [this, weak, cell](const DbEvent& event) {
        auto conn = weak.lock();
        if (!conn || conn->closed) return;
        Json body = event.failed() ? Json{{"error", event.error}}
                                   : Json{{"snapshot", wire::EncodeSnapshot(event.snapshot)}};
        if (cell->handle == 0) return cell->early.push_back(std::move(body));
        body["handle"] = cell->handle;
        outlet_.send(conn->id, wire::MakeFrame(wire::kEvent, body));
    };
    // A function rather than a fixed identity, so a sign-in or sign-out on the connection shows
    // the next time the database asks.
    auto identity = [weak] {
        auto conn = weak.lock();
        return conn && !conn->uid.empty() ? Identity::Account(conn->uid) : Identity::Nobody();
    };
    // The connection id is the owner under which Disconnected later removes the listener.
    ListenerHandle handle = database_->Listen(c->id, identity, query, kind->second, send);
    cell->handle = handle;
    c->listeners.insert(handle);
    // The client learns the handle from this answer, so it goes out before the stored events that
    // carry the same handle.
    SendOk(*c, id, handle);
    for (auto& body : cell->early) {
        body["handle"] = handle;
        if (!c->closed) outlet_.send(c->id, wire::MakeFrame(wire::kEvent, body));
    }
    // The callback keeps the cell for as long as it lives, so the bodies already sent are released
    // here.
    cell->early.clear();
}

// Applies the values under the operator's identity and reports the outcome directly instead of
// through a group callback. The request limits on paths and bytes do not apply here; nullopt means
// the update was applied.
std::optional<std::string> BackendServer::OperatorUpdate(const UpdateMap& values) {
    std::vector<DbWrite> writes;
    if (auto e = DatabaseCore::PrepareUpdate({}, values, writes)) return e;
    if (auto failure = database_->Apply(Identity::Operator(), writes)) return failure->text;
    return std::nullopt;
}

}  // namespace platform::backend
