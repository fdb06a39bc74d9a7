#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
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

    // A fresh random token naming `uid` for `lifetimeSeconds`; expired entries are dropped.
    std::string Issue(const std::string& uid, std::int64_t lifetimeSeconds);
    // The account of a token while it is valid.
    std::optional<std::string> UidOf(const std::string& token) const;
    void Revoke(const std::string& token);
    // Every token of the account (it signed out, was disabled or is gone); the room server hears
    // of it through RevokedSince.
    void RevokeAccount(const std::string& uid);
    // The accounts revoked after `cursor` (0 at first), which moves past them. Only the latest
    // revocations are kept: a reader far behind misses the oldest, whose tokens no longer prove
    // anything anyway.
    std::vector<std::string> RevokedSince(std::uint64_t& cursor) const;

  private:
    struct Entry {
        std::string uid;
        std::int64_t expiresAt = 0;
    };
    std::int64_t Now() const;

    std::function<std::int64_t()> nowSeconds_;
    mutable std::mutex mutex_;
    std::map<std::string, Entry> entries_;
    std::deque<std::pair<std::uint64_t, std::string>> revoked_;  // by sequence
    std::uint64_t revokedSeq_ = 0;
};

}  // namespace platform::backend
