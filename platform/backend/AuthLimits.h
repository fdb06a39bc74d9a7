#pragma once
#include <cstddef>
#include <string>
#include <unordered_map>

#include "platform/rooms/TokenBucket.h"

namespace platform::backend {

using RateLimit = rooms::TokenRate;

// What the backend server allows one client address (and mails to one e-mail address) in account
// operations.
struct AuthLimitSettings {
    RateLimit accountCreations{5.0 / 60, 10};  // anonymous accounts created, per address
    RateLimit passwordResets{3.0 / 3600, 3};   // reset requests, per address
    RateLimit resetMails{3.0 / 3600, 3};       // reset mails to one e-mail address, from anyone
    // Sign-ins and re-authentications with a password, per address, turned away before hashing;
    // an e-mail address without an account costs the same.
    RateLimit passwordChecks{30.0 / 60, 10};
    // Password checks of one address hashing or waiting for the pool at once, so that one address
    // never stands in front of everyone else's sign-in with more than this.
    int checksInFlight = 2;
    // Past this many wrong passwords for one account within the failure window, from whatever
    // addresses, each further wrong one costs its address `backoffChecks` more checks: guesses
    // spread over many addresses slow down, while the owner's right password still goes through.
    int accountBackoffFailures = 20;
    double backoffChecks = 5;
};

// One token bucket per key (an address, an e-mail address, a pair of them). Buckets that are
// full again are forgotten, so a flood of distinct keys holds memory only while it lasts. Time is
// the caller's clock (seconds, any origin). Not thread-safe: one thread calls it.
class KeyedLimiter {
  public:
    explicit KeyedLimiter(RateLimit limit);

    // Takes `cost` from the key's bucket; false, and nothing taken, when it holds less.
    bool Take(const std::string& key, double now, double cost = 1);
    // Takes `cost` even from a bucket that holds less; it refills from at most one burst below empty.
    void Charge(const std::string& key, double now, double cost);
    // Fills the key's bucket again.
    void Reset(const std::string& key);
    double Available(const std::string& key, double now);
    std::size_t trackedKeys() const { return buckets_.size(); }
    const RateLimit& limit() const { return limit_; }

  private:
    struct Bucket {
        rooms::TokenBucket tokens;
        double at = 0;
    };
    Bucket& At(const std::string& key, double now);
    void Prune(double now);

    RateLimit limit_;
    std::unordered_map<std::string, Bucket> buckets_;
    double lastPrune_ = -1e18;
};

}  // namespace platform::backend
