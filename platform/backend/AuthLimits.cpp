#include "platform/backend/AuthLimits.h"

#include <algorithm>

namespace platform::backend {
namespace {
constexpr double kPruneEvery = 60;
}

KeyedLimiter::KeyedLimiter(RateLimit limit) : limit_(limit) {}

KeyedLimiter::Bucket& KeyedLimiter::At(const std::string& key, double now) {
    if (now - lastPrune_ >= kPruneEvery) Prune(now);
    auto [it, added] = buckets_.try_emplace(key, Bucket{limit_.burst, now});
    auto& b = it->second;
    if (!added) {
        b.tokens = std::min(limit_.burst, b.tokens + std::max(0.0, now - b.at) * limit_.perSecond);
        b.at = std::max(b.at, now);
    }
    return b;
}

bool KeyedLimiter::Take(const std::string& key, double now, double cost) {
    auto& b = At(key, now);
    if (b.tokens < cost) return false;
    b.tokens -= cost;
    return true;
}

void KeyedLimiter::Charge(const std::string& key, double now, double cost) {
    auto& b = At(key, now);
    b.tokens = std::max(-limit_.burst, b.tokens - cost);
}

void KeyedLimiter::Reset(const std::string& key) {
    buckets_.erase(key);
}

double KeyedLimiter::Available(const std::string& key, double now) {
    return At(key, now).tokens;
}

void KeyedLimiter::Prune(double now) {
    lastPrune_ = now;
    std::erase_if(buckets_, [&](const auto& entry) {
        auto& b = entry.second;
        return b.tokens + std::max(0.0, now - b.at) * limit_.perSecond >= limit_.burst;
    });
}

}  // namespace platform::backend
