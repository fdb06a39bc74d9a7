#pragma once
#include <cstddef>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/rooms/TokenBucket.h"

namespace platform::rooms {

struct AddressLimitSettings {
    std::size_t maxConnections = 16;  // at once from one address
    // Room operations and the bytes they make the server send, shared by all connections of one
    // address and kept after they close, so reconnecting starts with the bucket as it was left.
    double opsPerSecond = 100;
    double opsBurst = 300;
    double bytesPerSecond = 256 * 1024;
    double bytesBurst = 1024 * 1024;
    // Wrong room passwords per address and room: from the second failure on, the next try waits
    // (`passwordDelay` seconds, doubled per further failure), and after `passwordTries` failures within
    // `passwordWindow` seconds every try is refused until the oldest failure is that old.
    std::size_t passwordTries = 5;
    double passwordWindow = 60;
    double passwordDelay = 1;
    std::size_t maxPasswordRoomsPerAddress = 64;  // rooms an address may be guessing at once
    // Warnings about one address written per minute, over all its connections; the rest are counted.
    std::size_t warningsPerMinute = 10;
};

// What the server keeps per client address: connection counts, the operation and byte buckets,
// and the wrong-password record per room. Several server cores (one per thread) can share one;
// every call locks. Time is the caller's clock (seconds, any origin, the same for every caller).
class AddressLimits {
  public:
    explicit AddressLimits(AddressLimitSettings settings = {});
    AddressLimits(const AddressLimits&) = delete;
    AddressLimits& operator=(const AddressLimits&) = delete;

    // False, and nothing counted, when the address has its most connections already.
    bool AddConnection(const std::string& address, double now);
    void RemoveConnection(const std::string& address);
    std::size_t Connections(const std::string& address) const;

    // Takes `ops` operations and `bytes` bytes from the address's buckets; false (and nothing taken)
    // when either is short (no bytes asked: a byte bucket in debt does not stop the operations).
    bool Take(const std::string& address, double now, double ops, double bytes);
    // Takes `bytes` from the byte bucket even when it is short: a cost known only once it is paid
    // (the size of an answer). The debt goes no deeper than one burst.
    void Charge(const std::string& address, double now, double bytes);
    // Seconds until the byte bucket is out of debt; 0 when it is.
    double DebtSeconds(const std::string& address, double now);
    // The same for operations: takes `ops` even when short (no deeper than one burst), for a
    // caller that waits for the bucket before it takes, so that a taker beside it costs a wait,
    // not a refusal.
    void ChargeOps(const std::string& address, double now, double ops);
    // Seconds until the operation bucket holds one whole operation; 0 when it does.
    double OpsWaitSeconds(const std::string& address, double now);

    // Bytes the server holds for an address, of each kind, over all its connections: the caller
    // compares them with its caps. The entry stays while it holds any.
    enum class Held { Requests, PartialFrames, Count };
    // Adds `bytes`; the address's new total.
    std::size_t Hold(const std::string& address, Held kind, std::size_t bytes, double now);
    void Release(const std::string& address, Held kind, std::size_t bytes);
    std::size_t Holding(const std::string& address, Held kind) const;

    enum class PasswordGate { Open, Wait, Refused };
    // Whether a password may be checked now for `room` (any key naming one room of one server).
    PasswordGate CheckPassword(const std::string& address, const std::string& room, double now);
    void PasswordFailed(const std::string& address, const std::string& room, double now);
    void PasswordAccepted(const std::string& address, const std::string& room);

    struct Warning {
        bool write = false;
        std::size_t heldBack = 0;  // held back in the minute before this one, told once
    };
    // Whether a warning about the address may be written now.
    Warning Warn(const std::string& address, double now);
    // The same, writing the count held back (as "`server` held back N warnings about ADDRESS").
    bool MayWarn(const std::string& address, double now, std::string_view server);

    // Forgets what no longer limits anyone: addresses without connections whose buckets are full
    // again, and password records older than the window.
    void Prune(double now);
    std::size_t trackedAddresses() const;

    const AddressLimitSettings& settings() const { return settings_; }

  private:
    struct Attempts {
        std::vector<double> failures;  // within the window, oldest first
        double nextTry = 0;
    };
    struct Entry {
        std::size_t connections = 0;
        TokenBucket ops, bytes;
        double refilled = 0;  // when both buckets were last refilled
        double warnWindow = -1e18;
        std::size_t warnings = 0;
        std::size_t held[static_cast<std::size_t>(Held::Count)] = {};
        std::map<std::string, Attempts, std::less<>> passwords;
    };

    Entry& At(const std::string& address, double now);
    void PruneLocked(double now);
    void Refill(Entry& e, double now) const;
    TokenRate OpsRate() const { return {settings_.opsPerSecond, settings_.opsBurst}; }
    TokenRate BytesRate() const { return {settings_.bytesPerSecond, settings_.bytesBurst}; }
    void ChargeBucket(TokenBucket Entry::*bucket, TokenRate rate, const std::string& address, double now,
                      double amount);
    double BucketWait(TokenBucket Entry::*bucket, TokenRate rate, double needed, const std::string& address,
                      double now);
    void Expire(Attempts& a, double now) const;
    bool Idle(Entry& e, double now) const;

    AddressLimitSettings settings_;
    mutable std::mutex mutex_;
    std::unordered_map<std::string, Entry> entries_;
    double lastPrune_ = -1e18;
};

}  // namespace platform::rooms
