#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace platform::backend {

// The ID tokens an auth core issued and still honours, by token hash. Safe from any thread: the
// room server checks a Hello's token here on its own threads while the store thread issues and
// revokes, and a check is a hash and a lookup under a briefly held lock, never a store access.
class IdTokenRegistry {
  public:
    // `nowSeconds`: unix seconds, callable from any thread; empty: the system clock.
    explicit IdTokenRegistry(std::function<std::int64_t()> nowSeconds = {});

    // Unix seconds on the registry's clock.
    std::int64_t Now() const;
    // A fresh random token naming `uid` for `lifetimeSeconds`; expired entries are dropped.
    // `share` (if any) gets its hash and expiry first, to put it where other processes read it: a
    // Reload whose mark and read of the shared tokens came between honouring it here and sharing it
    // would otherwise find it in neither and end it.
    std::string Issue(const std::string& uid, std::int64_t lifetimeSeconds,
                      const std::function<void(const std::string& hash, std::int64_t expiresAt)>& share = {});
    // The account of a token while it is valid.
    std::optional<std::string> UidOf(const std::string& token) const;
    void Revoke(const std::string& token);
    // Every token of the account (it signed out, was disabled or is gone); the room server hears
    // of it through RevokedSince.
    void RevokeAccount(const std::string& uid);
    // The same, ending only the tokens of the account named by `tokenHashes` (another process
    // revoked those; any the account got since stay).
    void RevokeAccount(const std::string& uid, const std::vector<std::string>& tokenHashes);
    // The accounts revoked after `cursor` (0 at first), which moves past them. Only the latest
    // revocations are kept: a reader far behind misses the oldest, whose tokens no longer prove
    // anything anyway.
    std::vector<std::string> RevokedSince(std::uint64_t& cursor) const;

    // Tokens that other processes on a shared store issued and revoked, known by their hashes.
    void Learn(const std::string& tokenHash, const std::string& uid, std::int64_t expiresAt);
    void ForgetHash(const std::string& tokenHash);
    struct Known {
        std::string uid;
        std::int64_t expiresAt = 0;
    };
    // Where the registry stands, for Reload.
    std::uint64_t Mark() const;
    // Every token the shared store holds, read after Mark() returned `mark`: tokens known up to
    // the mark that it no longer holds are gone, and their accounts count as revoked (unless the
    // tokens had only expired); those issued or learnt since are kept.
    void Reload(std::map<std::string, Known> known, std::uint64_t mark);

  private:
    struct Entry {
        std::string uid;
        std::int64_t expiresAt = 0;
        std::uint64_t seq = 0;  // when it was issued or learnt
    };
    void RevokeAccountLocked(const std::string& uid, const std::vector<std::string>* tokenHashes = nullptr);

    std::function<std::int64_t()> nowSeconds_;
    mutable std::mutex mutex_;
    std::map<std::string, Entry> entries_;
    std::deque<std::pair<std::uint64_t, std::string>> revoked_;  // by sequence
    std::uint64_t revokedSeq_ = 0;
    std::uint64_t entrySeq_ = 0;
};

}  // namespace platform::backend
