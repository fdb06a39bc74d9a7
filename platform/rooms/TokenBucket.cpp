/*
 * Time refills a token bucket's level up to one burst, and charges draw it down, at worst to one
 * burst of debt.
 */
#include "platform/rooms/TokenBucket.h"

#include <algorithm>

namespace platform::rooms {

void TokenBucket::Refill(double elapsed, TokenRate rate) {
    level = std::min(rate.burst, level + elapsed * rate.perSecond);
}

void TokenBucket::Charge(double amount, TokenRate rate) {
    level = std::max(-rate.burst, level - amount);
}

double TokenBucket::SecondsUntil(double needed, TokenRate rate) const {
    if (level >= needed) return 0;
    // From level -1 at 2 per second, reaching 1 takes 2 / 2 = 1 second; a rate of zero gives 1e9
    // instead of a division by zero.
    return rate.perSecond > 0 ? (needed - level) / rate.perSecond : 1e9;
}

}  // namespace platform::rooms
