#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>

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
    // Every token of the account (it is gone).
    void RevokeAccount(const std::string& uid);

  private:
    struct Entry {
        std::string uid;
        std::int64_t expiresAt = 0;
    };
    std::int64_t Now() const;

    std::function<std::int64_t()> nowSeconds_;
    mutable std::mutex mutex_;
    std::map<std::string, Entry> entries_;
};

}  // namespace platform::backend
