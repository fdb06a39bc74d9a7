#pragma once
#include <chrono>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>

#include "platform/backend/AuthCore.h"
#include "platform/backend/AuthLimits.h"
#include "platform/backend/BackendProtocol.h"
#include "platform/backend/BackgroundWorker.h"
#include "platform/backend/DatabaseCore.h"
#include "platform/backend/PgChangeFeed.h"
#include "platform/backend/PgStore.h"
#include "platform/backend/StoreReaders.h"
#include "platform/rooms/AddressLimits.h"

namespace platform::backend {

struct BackendServerSettings {
    std::filesystem::path dataDir;  // database.sqlite, accounts.sqlite, outbox/
    // The records on a PostgreSQL server (a connection string); empty: database.sqlite in dataDir.
    std::string recordStore;
    std::function<double()> clock;             // seconds on any steady clock; empty: steady_clock
    std::function<std::int64_t()> nowSeconds;  // unix seconds; empty: the system clock
    std::shared_ptr<PasswordHasher> hasher;    // empty: argon2id at interactive strength
    // Requests per client address over all its connections, refilled continuously and kept across
    // reconnects: room for a few apps behind one address, each pacing itself at 40 a second.
    double opsPerSecond = 100;
    double opsBurst = 200;
    // The per-address buckets, shared with the transport (which counts the bytes of the answers on
    // it, on the same clock); empty: the server's own, with the request rate above.
    std::shared_ptr<rooms::AddressLimits> addressLimits;
    // The transport takes the request rate itself, holding an address's requests unread until its
    // bucket refills, so a flood never reaches the store thread; the server then takes none.
    bool transportPacesRequests = false;
    std::size_t maxListeners = 64;  // per connection
    std::size_t maxUpdatePaths = 512;
    std::size_t maxUpdateBytes = 64 * 1024;  // of the values of one write, as JSON text
    std::size_t maxPlayerLeaves = 50000;     // under one player's node (a quota)
    // Of all the nodes one account may write, as a read counts them; never above maxReadBytes,
    // so that a player can always read back his own node.
    std::size_t maxPlayerBytes = 256 * 1024;
    std::size_t maxQueuedRequests = 256;  // waiting behind a password check
    AuthLimitSettings authLimits;
    // Threads that hash passwords; 0: half the cores, at most two, as each argon2id hash holds
    // 64 MiB while it runs.
    std::size_t hashThreads = 0;
    // Of one read's keys and values (a Get, a listener's report): many times the fullest player
    // node, far below what would stall the store for others; 0: no limit.
    std::size_t maxReadBytes = 256 * 1024;
    std::chrono::microseconds commitDelay{0};  // before each commit: a slow disk, for measurements
    // Threads that answer Gets on connections of their own beside the store thread; 0: the store
    // thread reads too (in-process hosts, whose outlets answer on one thread).
    std::size_t readerThreads = 0;
    // A Get of more than this goes to a reader; smaller ones cost the store thread less than
    // handing them over would.
    std::size_t readHereBytes = 16 * 1024;
};

// The backend's network service without a transport: one Hello, then requests answered once each
// under the connection's own identity, and listener events pushed to it. A connection is nobody
// until it signs in or presents a session token this server issued; no request names its uid and
// none is ever an operator. Every call runs on one thread (the store thread); password hashing
// runs on a small pool whose results come back through `post`. Account creation, password checks
// and reset mails are limited per client address (AuthLimitSettings).
class BackendServer {
  public:
    using ConnectionId = std::uint64_t;
    struct Outlet {
        std::function<void(ConnectionId, rooms::SharedFrame)> send;
        std::function<void(ConnectionId)> close;          // after what was sent
        std::function<void(std::function<void()>)> post;  // runs a job on the store thread later
    };

    BackendServer(BackendServerSettings settings, Outlet outlet);
    ~BackendServer();
    BackendServer(const BackendServer&) = delete;
    BackendServer& operator=(const BackendServer&) = delete;

    // Creates the data folder (user-only) and opens both stores; false with the reason otherwise.
    bool Open(std::string* error);

    void Connected(ConnectionId id, std::string address);
    void Received(ConnectionId id, std::uint8_t opcode, std::span<const std::uint8_t> body);
    void Disconnected(ConnectionId id);
    // Commits the updates received since the last call together (one transaction, one sync) and
    // only then answers them. The transport calls it whenever no received frame waits to be handled.
    void CommitWaiting();

    // A write of the operators' tools, relative to the root; its listeners hear it like any other.
    std::optional<std::string> OperatorUpdate(const UpdateMap& values);
    // The account an ID token of this server names, while it is valid.
    std::optional<std::string> UidOfIdToken(const std::string& token) const {
        return auth_->IdTokenUid(token);
    }

    const std::filesystem::path& dataDir() const { return settings_.dataDir; }
    AuthCore& auth() { return *auth_; }
    DatabaseCore& database() { return *database_; }
    std::size_t connectionCount() const { return connections_.size(); }

  private:
    struct Connection;
    using ConnPtr = std::shared_ptr<Connection>;

    void Handle(const ConnPtr& c, const Json& request);
    void HandleAuth(const ConnPtr& c, std::uint64_t id, const std::string& op, const Json& request);
    void HandleDatabase(const ConnPtr& c, std::uint64_t id, const std::string& op, const Json& request);
    void Listen(const ConnPtr& c, std::uint64_t id, const Json& request);
    // A Get (its rules checked) answered by a reader thread; the connection's next requests wait
    // for it.
    void ReadElsewhere(const ConnPtr& c, std::uint64_t id, const QuerySpec& query);
    void Drain(const ConnPtr& c);
    bool TakeToken(Connection& c);
    static std::optional<std::pair<std::string, std::int64_t>> JournalWriter(const Connection& c,
                                                                             const Json& request);

    void SendOk(Connection& c, std::uint64_t id, Json value = Json());
    void SendFail(Connection& c, std::uint64_t id, const std::string& message, std::int32_t code = 1);
    void SendAuthFail(Connection& c, std::uint64_t id, AuthError code);
    void Drop(Connection& c, const std::string& refusal = {});

    // A new session (and ID token) for the connection's account, answered to request `id`.
    void SignedIn(const ConnPtr& c, std::uint64_t id, const AccountRecord& record);
    void SetIdentity(const ConnPtr& c, const std::string& uid);
    Json UserReply(const Connection& c, const AccountRecord& record, const std::string& sessionToken);
    // Runs a password job on the worker, then `then` on the store thread; the connection's other
    // requests wait until then.
    void OffThread(const ConnPtr& c, std::function<Json()> job,
                   std::function<void(const ConnPtr&, Json)> then);

    BackendServerSettings settings_;
    Outlet outlet_;
    std::unique_ptr<DatabaseCore> database_;
    std::unique_ptr<AuthCore> auth_;
    std::map<ConnectionId, ConnPtr> connections_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
    KeyedLimiter creations_, resets_, resetMails_, checks_;
    std::map<std::string, int> checksInFlight_;  // by client address
    std::optional<double> groupSince_;           // when the open group took its first update
    std::unique_ptr<StoreReaders> readers_;
    std::unique_ptr<PgChangeFeed> changes_;  // other backends' writes, on a shared PostgreSQL store
    std::unique_ptr<BackgroundWorker> worker_;  // last: joined before the rest goes away
};

}  // namespace platform::backend
