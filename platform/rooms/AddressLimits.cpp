/*
 * Keeps one record per client address and decides from it whether a connection, an operation, a
 * password try or a warning may go ahead. Calls that charge or count something reach the record
 * through At, which creates it when needed; calls that merely look or give back use find and leave
 * unknown addresses untracked. Public calls take the mutex, directly or through a helper, and the
 * private At, Refill, Expire, Idle and PruneLocked expect it to be held already, because a
 * std::mutex cannot be locked twice by one thread. Records that no longer matter are swept out
 * along the way.
 */
#include "platform/rooms/AddressLimits.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Log.h"
#include "platform/rooms/PeerText.h"

namespace platform::rooms {

namespace {
constexpr double kPruneInterval = 10;
constexpr double kWarnWindow = 60;
}  // namespace

AddressLimits::AddressLimits(AddressLimitSettings settings) : settings_(settings) {}

AddressLimits::Entry& AddressLimits::At(const std::string& address, double now) {
    // Pruning comes before the lookup. A record made first would have full buckets and no
    // connections, so the sweep could erase it and leave the returned reference dangling.
    if (now - lastPrune_ >= kPruneInterval) PruneLocked(now);
    auto [it, added] = entries_.try_emplace(address);
    if (added) {
        // A new address starts with full buckets, which is why an idle record with full buckets
        // can be dropped without changing what the address may do.
        it->second.ops.level = settings_.opsBurst;
        it->second.bytes.level = settings_.bytesBurst;
        it->second.refilled = now;
    }
    return it->second;
}

void AddressLimits::Refill(Entry& e, double now) const {
    // Callers may arrive with slightly older times. With refilled at 10 and now at 8, nothing is
    // added and refilled stays 10, so the same two seconds are not credited twice.
    double elapsed = std::max(0.0, now - e.refilled);
    e.ops.Refill(elapsed, OpsRate());
    e.bytes.Refill(elapsed, BytesRate());
    e.refilled = std::max(e.refilled, now);
}

// Failures are stored oldest first, so the first one still inside the window ends the expired
// part. With a 60 second window, a failure at 0 is dropped once now reaches 60.
void AddressLimits::Expire(Attempts& a, double now) const {
    auto keep = std::find_if(a.failures.begin(), a.failures.end(),
                             [&](double t) { return now - t < settings_.passwordWindow; });
    a.failures.erase(a.failures.begin(), keep);
}

// Tells whether a record can be forgotten without loss. It also changes the record: expired
// password failures are removed and the buckets are brought up to date before they are tested.
bool AddressLimits::Idle(Entry& e, double now) const {
    for (auto it = e.passwords.begin(); it != e.passwords.end();) {
        Expire(it->second, now);
        // A room's record goes when it has no recent failures and its delay has passed. A long
        // delay can outlast the failures that caused it, so both are checked.
        it = (it->second.failures.empty() && now >= it->second.nextTry) ? e.passwords.erase(it)
                                                                        : std::next(it);
    }
    Refill(e, now);
    for (auto held : e.held)
        if (held > 0) return false;
    // The record outlives its warning window by another minute, so that a warning arriving soon
    // after can still report how many were held back.
    return e.connections == 0 && e.passwords.empty() && e.ops.Full(OpsRate()) && e.bytes.Full(BytesRate()) &&
           now - e.warnWindow >= 2 * kWarnWindow;
}

bool AddressLimits::AddConnection(const std::string& address, double now) {
    std::lock_guard lock(mutex_);
    auto& e = At(address, now);
    // With the default limit of 16, the sixteenth connection is accepted and the seventeenth
    // refused.
    if (e.connections >= settings_.maxConnections) return false;
    ++e.connections;
    return true;
}

void AddressLimits::RemoveConnection(const std::string& address) {
    std::lock_guard lock(mutex_);
    auto it = entries_.find(address);
    // The count is unsigned, so taking one from zero would wrap to a huge number and block the
    // address.
    if (it == entries_.end() || it->second.connections == 0) return;
    // The entry stays (its buckets outlive the connection) until a prune finds it idle.
    --it->second.connections;
}

std::size_t AddressLimits::Connections(const std::string& address) const {
    std::lock_guard lock(mutex_);
    auto it = entries_.find(address);
    return it == entries_.end() ? 0 : it->second.connections;
}

bool AddressLimits::Take(const std::string& address, double now, double ops, double bytes) {
    std::lock_guard lock(mutex_);
    auto& e = At(address, now);
    Refill(e, now);
    // Both buckets are tested before either is reduced, so a refusal costs nothing. When no bytes
    // are asked for, the byte level is not looked at.
    if (e.ops.level < ops || (bytes > 0 && e.bytes.level < bytes)) return false;
    e.ops.level -= ops;
    e.bytes.level -= bytes;
    return true;
}

// The member pointer picks the operation or the byte bucket, so both kinds of charge share one
// path. The rate passed in must belong to the same bucket.
void AddressLimits::ChargeBucket(TokenBucket Entry::*bucket, TokenRate rate, const std::string& address,
                                 double now, double amount) {
    std::lock_guard lock(mutex_);
    auto& e = At(address, now);
    Refill(e, now);
    (e.*bucket).Charge(amount, rate);
}

double AddressLimits::BucketWait(TokenBucket Entry::*bucket, TokenRate rate, double needed,
                                 const std::string& address, double now) {
    std::lock_guard lock(mutex_);
    auto it = entries_.find(address);
    // An unknown address would start with full buckets, so there is nothing to wait for and no
    // record is made.
    if (it == entries_.end()) return 0;
    Refill(it->second, now);
    return (it->second.*bucket).SecondsUntil(needed, rate);
}

void AddressLimits::Charge(const std::string& address, double now, double bytes) {
    ChargeBucket(&Entry::bytes, BytesRate(), address, now, bytes);
}

double AddressLimits::DebtSeconds(const std::string& address, double now) {
    // Zero is the level to reach, so the wait ends when the debt is paid, while OpsWaitSeconds
    // asks for a level of 1.
    return BucketWait(&Entry::bytes, BytesRate(), 0, address, now);
}

void AddressLimits::ChargeOps(const std::string& address, double now, double ops) {
    ChargeBucket(&Entry::ops, OpsRate(), address, now, ops);
}

double AddressLimits::OpsWaitSeconds(const std::string& address, double now) {
    return BucketWait(&Entry::ops, OpsRate(), 1, address, now);
}

// Adds without refusing; the returned total lets the caller apply its cap. The caller gives the
// same bytes back through Release, as a record that holds bytes is not pruned.
std::size_t AddressLimits::Hold(const std::string& address, Held kind, std::size_t bytes, double now) {
    std::lock_guard lock(mutex_);
    auto& held = At(address, now).held[static_cast<std::size_t>(kind)];
    held += bytes;
    return held;
}

void AddressLimits::Release(const std::string& address, Held kind, std::size_t bytes) {
    std::lock_guard lock(mutex_);
    auto it = entries_.find(address);
    if (it == entries_.end()) return;
    auto& held = it->second.held[static_cast<std::size_t>(kind)];
    // Clamped because the total is unsigned: releasing 150 of 100 held leaves 0.
    held -= std::min(held, bytes);
}

std::size_t AddressLimits::Holding(const std::string& address, Held kind) const {
    std::lock_guard lock(mutex_);
    auto it = entries_.find(address);
    return it == entries_.end() ? 0 : it->second.held[static_cast<std::size_t>(kind)];
}

// Reports the state without recording a try, so the caller follows up with PasswordFailed or
// PasswordAccepted. The cap on rooms applies to a room without a record; rooms already on record
// are judged by their own failures.
AddressLimits::PasswordGate AddressLimits::CheckPassword(const std::string& address, const std::string& room,
                                                         double now) {
    std::lock_guard lock(mutex_);
    auto& e = At(address, now);
    auto it = e.passwords.find(room);
    if (it == e.passwords.end())
        return e.passwords.size() >= settings_.maxPasswordRoomsPerAddress ? PasswordGate::Refused
                                                                          : PasswordGate::Open;
    Expire(it->second, now);
    // Tested before the delay, so an address that has used up its tries hears Refused and not
    // Wait.
    if (it->second.failures.size() >= settings_.passwordTries) return PasswordGate::Refused;
    if (now < it->second.nextTry) return PasswordGate::Wait;
    return PasswordGate::Open;
}

void AddressLimits::PasswordFailed(const std::string& address, const std::string& room, double now) {
    std::lock_guard lock(mutex_);
    auto& a = At(address, now).passwords[room];
    Expire(a, now);
    a.failures.push_back(now);
    // A first typo is retried at once; guessing on slows down.
    if (a.failures.size() < 2) return;
    // With the default delay of 1 second, the second failure waits 1 second, the third 2, the
    // fourth 4 and the fifth 8. The early return above keeps the unsigned subtraction from
    // wrapping, and the cap of 16 keeps the delay finite.
    auto doublings = static_cast<double>(std::min<std::size_t>(a.failures.size() - 2, 16));
    a.nextTry = now + settings_.passwordDelay * std::exp2(doublings);
}

void AddressLimits::PasswordAccepted(const std::string& address, const std::string& room) {
    std::lock_guard lock(mutex_);
    auto it = entries_.find(address);
    // Success clears the failures for this room alone; other rooms keep theirs.
    if (it != entries_.end()) it->second.passwords.erase(room);
}

AddressLimits::Warning AddressLimits::Warn(const std::string& address, double now) {
    std::lock_guard lock(mutex_);
    auto& e = At(address, now);
    Warning w;
    // A window opens with the first warning after the previous one ran out, not on a fixed
    // schedule. With a limit of 10 and 25 warnings in one window, 10 are written and the first
    // warning of the next window reports 15 held back.
    if (now - e.warnWindow >= kWarnWindow) {
        w.heldBack = e.warnings > settings_.warningsPerMinute ? e.warnings - settings_.warningsPerMinute : 0;
        e.warnWindow = now;
        e.warnings = 0;
    }
    w.write = ++e.warnings <= settings_.warningsPerMinute;
    return w;
}

// Takes no lock itself: Warn has released the mutex by the time the log is written, so logging
// does not hold up other threads.
bool AddressLimits::MayWarn(const std::string& address, double now, std::string_view server) {
    auto w = Warn(address, now);
    if (w.heldBack)
        engine::Log::Warning("{} held back {} warnings about {} in the last minute", server, w.heldBack,
                             PeerText(address));
    return w.write;
}

void AddressLimits::Prune(double now) {
    std::lock_guard lock(mutex_);
    PruneLocked(now);
}

void AddressLimits::PruneLocked(double now) {
    lastPrune_ = now;
    // Erasing returns the next iterator, so the loop advances in one of two ways and never uses an
    // erased one.
    for (auto it = entries_.begin(); it != entries_.end();)
        it = Idle(it->second, now) ? entries_.erase(it) : std::next(it);
}

std::size_t AddressLimits::trackedAddresses() const {
    std::lock_guard lock(mutex_);
    return entries_.size();
}

}  // namespace platform::rooms
