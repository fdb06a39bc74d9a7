/*
 * Rate-limits by key with token buckets that refill lazily, when a key is next used, so no timer
 * is needed.
 */
#include "platform/backend/AuthLimits.h"

#include <algorithm>

namespace platform::backend {
namespace {
constexpr double kPruneEvery = 60;
}

KeyedLimiter::KeyedLimiter(RateLimit limit) : limit_(limit) {}

KeyedLimiter::Bucket& KeyedLimiter::At(const std::string& key, double now) {
    // Pruning comes before the lookup, so it cannot erase the bucket whose reference is returned.
    if (now - lastPrune_ >= kPruneEvery) Prune(now);
    auto [it, added] = buckets_.try_emplace(key, Bucket{{limit_.burst}, now});
    auto& b = it->second;
    if (!added) {
        // A clock that steps back adds nothing, and `at` stays put, so no stretch of time is
        // credited twice.
        b.tokens.Refill(std::max(0.0, now - b.at), limit_);
        b.at = std::max(b.at, now);
    }
    return b;
}

bool KeyedLimiter::Take(const std::string& key, double now, double cost) {
    auto& b = At(key, now);
    if (b.tokens.level < cost) return false;
    b.tokens.level -= cost;
    return true;
}

void KeyedLimiter::Charge(const std::string& key, double now, double cost) {
    auto& b = At(key, now);
    b.tokens.Charge(cost, limit_);
}

void KeyedLimiter::Reset(const std::string& key) {
    buckets_.erase(key);
}

double KeyedLimiter::Available(const std::string& key, double now) {
    return At(key, now).tokens.level;
}

void KeyedLimiter::Prune(double now) {
    lastPrune_ = now;
    // Refills a copy, leaving survivors untouched. Dropping a full bucket loses nothing, since At
    // creates new ones full.
    std::erase_if(buckets_, [&](const auto& entry) {
        auto tokens = entry.second.tokens;
        tokens.Refill(std::max(0.0, now - entry.second.at), limit_);
        return tokens.Full(limit_);
    });
}

}  // namespace platform::backend
