#pragma once

namespace platform::rooms {

// A rate: `burst` at once, then `perSecond`.
struct TokenRate {
    double perSecond = 1;
    double burst = 1;
};

// The level of a token bucket; its owner keeps the time and the rate. A charge may leave it in
// debt, no deeper than one burst.
struct TokenBucket {
    double level = 0;

    void Refill(double elapsed, TokenRate rate);
    void Charge(double amount, TokenRate rate);
    bool Full(TokenRate rate) const { return level >= rate.burst; }
    // Seconds until it holds `needed`; 0 when it does.
    double SecondsUntil(double needed, TokenRate rate) const;
};

}  // namespace platform::rooms
