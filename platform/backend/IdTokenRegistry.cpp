/*
 * Issues random tokens and answers which account a token names, storing the token's hash and never
 * the token itself. Two counters under one mutex give order to events: entrySeq_ numbers entries
 * as they are issued or learnt, so that Reload can tell those older than a Mark, and revokedSeq_
 * numbers account revocations, which readers follow with a cursor. To reload, take the Mark first,
 * then read the shared tokens, then call Reload.
 */
#include "platform/backend/IdTokenRegistry.h"

#include <chrono>

#include "platform/backend/Secrets.h"

namespace platform::backend {

IdTokenRegistry::IdTokenRegistry(std::function<std::int64_t()> nowSeconds)
    : nowSeconds_(std::move(nowSeconds)) {}

std::int64_t IdTokenRegistry::Now() const {
    if (nowSeconds_) return nowSeconds_();
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

std::string IdTokenRegistry::Issue(const std::string& uid, std::int64_t lifetimeSeconds,
                                   const std::function<void(const std::string&, std::int64_t)>& share) {
    std::string token = secrets::RandomHex(32);
    std::string hash = secrets::TokenHash(token);
    std::int64_t now = Now();
    // Runs before the lock is taken, so a slow callback does not hold up token checks and may
    // itself call the registry.
    if (share) share(hash, now + lifetimeSeconds);
    std::lock_guard lock(mutex_);
    // Entries are swept only here and in Reload; elsewhere an expired one may linger.
    for (auto it = entries_.begin(); it != entries_.end();)
        it = it->second.expiresAt <= now ? entries_.erase(it) : std::next(it);
    entries_[hash] = {uid, now + lifetimeSeconds, ++entrySeq_};
    return token;
}

std::optional<std::string> IdTokenRegistry::UidOf(const std::string& token) const {
    if (token.empty()) return std::nullopt;
    // Keyed by a hash of the token, so the lookup reveals nothing of the stored tokens.
    std::string hash = secrets::TokenHash(token);
    std::int64_t now = Now();
    std::lock_guard lock(mutex_);
    auto it = entries_.find(hash);
    // The expiry second itself is already too late: a token issued at 1000 for 60 seconds is good
    // through 1059. An expired entry is left in place, as this method is const.
    if (it == entries_.end() || it->second.expiresAt <= now) return std::nullopt;
    return it->second.uid;
}

// Ends one token without recording a revocation, so RevokedSince does not report the account.
void IdTokenRegistry::Revoke(const std::string& token) {
    if (token.empty()) return;
    std::string hash = secrets::TokenHash(token);
    std::lock_guard lock(mutex_);
    entries_.erase(hash);
}

void IdTokenRegistry::RevokeAccount(const std::string& uid) {
    std::lock_guard lock(mutex_);
    RevokeAccountLocked(uid);
}

void IdTokenRegistry::RevokeAccount(const std::string& uid, const std::vector<std::string>& tokenHashes) {
    std::lock_guard lock(mutex_);
    RevokeAccountLocked(uid, &tokenHashes);
}

// The caller must hold mutex_, which is not recursive. Null `tokenHashes` ends all the account's
// tokens.
void IdTokenRegistry::RevokeAccountLocked(const std::string& uid,
                                          const std::vector<std::string>* tokenHashes) {
    constexpr std::size_t kKeptRevocations = 4096;
    if (tokenHashes) {
        for (auto& hash : *tokenHashes) {
            auto it = entries_.find(hash);
            // A hash that now belongs to a different account is left alone.
            if (it != entries_.end() && it->second.uid == uid) entries_.erase(it);
        }
    } else {
        std::erase_if(entries_, [&](const auto& entry) { return entry.second.uid == uid; });
    }
    // Recorded even if no token was found, so readers hear of the revocation either way.
    revoked_.emplace_back(++revokedSeq_, uid);
    if (revoked_.size() > kKeptRevocations) revoked_.pop_front();
}

std::vector<std::string> IdTokenRegistry::RevokedSince(std::uint64_t& cursor) const {
    std::vector<std::string> out;
    std::lock_guard lock(mutex_);
    // With revocations 1 to 3 and a cursor at 1, the caller gets the accounts of 2 and 3 and the
    // cursor moves to 3. An account revoked twice is listed twice.
    if (cursor >= revokedSeq_) return out;
    for (auto& [seq, uid] : revoked_)
        if (seq > cursor) out.push_back(uid);
    cursor = revokedSeq_;
    return out;
}

void IdTokenRegistry::Learn(const std::string& tokenHash, const std::string& uid, std::int64_t expiresAt) {
    if (tokenHash.empty() || uid.empty() || expiresAt <= Now()) return;
    std::lock_guard lock(mutex_);
    // Learning a known hash again renews its number, so a Reload with an earlier mark keeps it.
    entries_[tokenHash] = {uid, expiresAt, ++entrySeq_};
}

void IdTokenRegistry::ForgetHash(const std::string& tokenHash) {
    std::lock_guard lock(mutex_);
    entries_.erase(tokenHash);
}

std::uint64_t IdTokenRegistry::Mark() const {
    std::lock_guard lock(mutex_);
    return entrySeq_;
}

void IdTokenRegistry::Reload(std::map<std::string, Known> known, std::uint64_t mark) {
    std::int64_t now = Now();
    std::lock_guard lock(mutex_);
    std::set<std::string> gone;
    for (auto it = entries_.begin(); it != entries_.end();) {
        // With a mark of 5, an entry numbered 4 that is missing from `known` goes, while one
        // numbered 6 stays, since it may have come after the read.
        if (it->second.seq <= mark && !known.contains(it->first)) {
            if (it->second.expiresAt > now) gone.insert(it->second.uid);
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto& [hash, entry] : known)
        if (entry.expiresAt > now && !entries_.contains(hash))
            entries_[hash] = {entry.uid, entry.expiresAt, ++entrySeq_};
    // An account that still holds a token was not signed out, only that token ended.
    for (auto& [hash, entry] : entries_) gone.erase(entry.uid);
    // The accounts left have no entries any more, so this only records the revocation for
    // RevokedSince.
    for (auto& uid : gone) RevokeAccountLocked(uid);
}

}  // namespace platform::backend
